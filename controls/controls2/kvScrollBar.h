// A scroll bar with arrow buttons, a track and a slider. Value stays within
// ValueMin..ValueMax; the user's changes (arrows, track, dragging, wheel, keys)
// raise Scroll, and every change of Value raises ValueChanged. Holding an arrow
// or the track repeats after RepeatDelay every RepeatRate milliseconds when
// Repeat is on. SliderLength is the slider's length in pixels; hosts may set it
// from CalculateSliderLength, raised whenever the track is laid out.
#pragma once

#include "controls/common/kvControlBase.h"
#include "controls/controls2/kvControls2Export.h"

#include <QTimer>

namespace kv {

class KVCONTROLS2_EXPORT kvScrollBar : public kvControlBase {
  Q_OBJECT
public:
  explicit kvScrollBar(QWidget *parent = nullptr);

  std::int32_t Value() const { return integer("Value"); }
  // Clamped to ValueMin..ValueMax.
  void setValue(std::int32_t value);
  std::int32_t ValueMin() const { return integer("ValueMin"); }
  std::int32_t ValueMax() const { return integer("ValueMax"); }
  void setValueMin(std::int32_t v);
  void setValueMax(std::int32_t v);
  KV_INT(SliderLength)
  KV_FLAG(Vertical)
  KV_FLAG(Repeat)
  KV_INT(RepeatRate)
  KV_INT(RepeatDelay)
  KV_FLAG(ScrollWhenFocused)
  KV_FLAG(ScrollWhenOver)
  // Steps of an arrow click and of a track click (not stored).
  KV_INT(SmallChange)
  KV_INT(LargeChange)
  KV_COLOUR(Colour_Background)
  KV_COLOUR(Colour_Foreground)
  KV_COLOUR(Colour_ForegroundHot)
  KV_COLOUR(Colour_ForegroundClick)
  KV_COLOUR(Colour_Border)
  KV_COLOUR(Colour_Arrow)
  KV_NUMBER(Gradient_S)
  KV_NUMBER(Gradient_V)

  // Geometry of the parts, for painting and tests.
  QRect ArrowRect(bool first) const;
  QRect SliderRect() const;

signals:
  void Scroll(bool Repeat);
  void ScrollClick(bool Up);
  void ValueChanged();
  void CalculateSliderLength(int TrackLengthInPixels, int MinValue, int MaxValue);
  void MouseScroll(int Value);

protected:
  void memberChanged(const std::string &member) override;
  bool setSpecialMember(const std::string &member, const QVariant &value) override;
  void layoutControl() override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  QAccessible::Role accessibleRole() const override { return QAccessible::ScrollBar; }

private:
  enum class Part { None, First, Second, TrackBefore, TrackAfter, Slider };
  Part partAt(const QPoint &p) const;
  QRect trackRect() const;
  int along(const QPoint &p) const { return Vertical() ? p.y() : p.x(); }
  int sliderPixels() const;
  void stepBy(int delta, bool repeat);
  void repeatTick();

  Part pressedPart_ = Part::None;
  int dragOffset_ = 0;
  bool calculating_ = false;
  QTimer repeatTimer_;
};

} // namespace kv
