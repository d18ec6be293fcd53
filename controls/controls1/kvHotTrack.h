// A bordered container for one plain edit box. The border turns to the hot
// colours (and thickens) while the mouse is over the container or its edit box,
// and shows the focus while the edit box has it. With ResizeContainedControls
// the attached control fills the inside, BorderWidth + BorderMargin from the edge.
#pragma once

#include "controls/common/kvControlBase.h"
#include "controls/controls1/kvControlsExport.h"

#include <QPointer>

namespace kv {

class KVCONTROLS_EXPORT kvHotTrack : public kvControlBase {
  Q_OBJECT
public:
  explicit kvHotTrack(QWidget *parent = nullptr);

  KV_FLAG(ResizeContainedControls)
  KV_INT(BorderWidth)
  KV_COLOUR(Colour_Background)
  KV_COLOUR(Colour_Border)
  KV_COLOUR(Colour_BackgroundHot)
  KV_COLOUR(Colour_BorderHot)
  KV_INT(BorderMargin)

  // Attaches control (or, when none is given, the first child widget): it is
  // made a child, kept sized and watched for focus. False when there is none.
  bool AttachToContainedControl(QWidget *control = nullptr);
  void DettachFromContainedControl();
  QWidget *ContainedControl() const { return contained_; }

signals:
  void Click();
  void DblClick();

protected:
  void layoutControl() override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void childEvent(QChildEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }

private:
  QPointer<QWidget> contained_;
};

} // namespace kv
