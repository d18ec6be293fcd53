// The widget every custom-drawn control derives from. It keeps the control's
// members in one table (member name, stored key, default), so that the typed
// accessors, the generic kvPropertyName/kvProperty access and the property-store
// round trip all read the same values; it turns Qt's input events into the
// controls' events (button and shift codes as 1/2/4 flags, key presses as
// character codes) and tracks the "hot" state while the mouse is over it.
#pragma once

#include "controls/common/kvColour.h"
#include "controls/common/kvControlBaseExport.h"
#include "controls/common/kvPropertyStore.h"

#include <QAccessible>
#include <QFont>
#include <QImage>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <map>
#include <string>
#include <string_view>
#include <vector>

// One-line typed accessors over the member table: Name() reads, setName() writes.
#define KV_FLAG(Name)                                                                                        \
  bool Name() const {                                                                                        \
    return flag(#Name);                                                                                      \
  }                                                                                                          \
  void set##Name(bool v) {                                                                                   \
    setMember(#Name, v);                                                                                     \
  }
#define KV_INT(Name)                                                                                         \
  std::int32_t Name() const {                                                                                \
    return integer(#Name);                                                                                   \
  }                                                                                                          \
  void set##Name(std::int32_t v) {                                                                           \
    setMember(#Name, static_cast<std::int64_t>(v));                                                          \
  }
#define KV_COLOUR(Name)                                                                                      \
  kv::kvColour Name() const {                                                                                \
    return colour(#Name);                                                                                    \
  }                                                                                                          \
  void set##Name(kv::kvColour v) {                                                                           \
    setMember(#Name, static_cast<std::int64_t>(v));                                                          \
  }
#define KV_NUMBER(Name)                                                                                      \
  double Name() const {                                                                                      \
    return number(#Name);                                                                                    \
  }                                                                                                          \
  void set##Name(double v) {                                                                                 \
    setMember(#Name, v);                                                                                     \
  }
#define KV_TEXT(Name)                                                                                        \
  QString Name() const {                                                                                     \
    return text(#Name);                                                                                      \
  }                                                                                                          \
  void set##Name(const QString &v) {                                                                         \
    setMember(#Name, v.toStdString());                                                                       \
  }
#define KV_PICTURE(Name)                                                                                     \
  QImage Name() const {                                                                                      \
    return picture(#Name);                                                                                   \
  }                                                                                                          \
  void set##Name(const QImage &v) {                                                                          \
    setPictureMember(#Name, v);                                                                              \
  }
#define KV_FONT(Name)                                                                                        \
  QFont Name() const {                                                                                       \
    return fontMember(#Name);                                                                                \
  }                                                                                                          \
  void set##Name(const QFont &v) {                                                                           \
    setFontMember(#Name, v);                                                                                 \
  }

class QMouseEvent;
class QKeyEvent;

namespace kv {

// Mouse buttons and shift keys as the controls' events report them.
enum ekv_MouseButton : int { ekv_LeftButton = 1, ekv_RightButton = 2, ekv_MiddleButton = 4 };
enum ekv_ShiftKey : int { ekv_ShiftMask = 1, ekv_CtrlMask = 2, ekv_AltMask = 4 };

KVCONTROLBASE_EXPORT int kvButtonCode(Qt::MouseButtons buttons);
KVCONTROLBASE_EXPORT int kvShiftCode(Qt::KeyboardModifiers modifiers);
// The character code of a key press (Enter 13, Escape 27, Backspace 8, Tab 9),
// 0 for keys that type nothing.
KVCONTROLBASE_EXPORT int kvKeyAscii(const QKeyEvent &event);

class KVCONTROLBASE_EXPORT kvControlBase : public QWidget {
  Q_OBJECT
public:
  explicit kvControlBase(QWidget *parent = nullptr);
  ~kvControlBase() override;

  // Members every control has.
  QString VisualStyle() const { return text("VisualStyle"); }
  void setVisualStyle(const QString &v) { setMember("VisualStyle", v.toStdString()); }
  QString kvPropertyName() const { return kvPropertyName_; }
  void setkvPropertyName(const QString &name) { kvPropertyName_ = name; }
  // The member named by kvPropertyName (an invalid QVariant for an unknown name).
  QVariant kvProperty() const { return memberValue(kvPropertyName_); }
  bool setkvProperty(const QVariant &value) { return setMemberValue(kvPropertyName_, value); }
  // Any member by name (case-insensitive); false when the name is unknown,
  // read-only, or the value cannot be converted.
  QVariant memberValue(const QString &member) const;
  bool setMemberValue(const QString &member, const QVariant &value);
  // The host's per-control text.
  QString Tag() const { return tag_; }
  void setTag(const QString &tag) { tag_ = tag; }
  WId hwnd() const { return effectiveWinId(); }
  // The control's own setting (a disabled parent also greys it).
  bool Enabled() const { return flag("Enabled"); }
  // Lays out (where a control has layout) and repaints.
  void Update();
  bool IsHot() const { return hot_; }

  // Persistence in the host's property store. InitProperties gives a new
  // control its defaults (texts that default to the control's name take it).
  void InitProperties();
  void ReadProperties(const PropertyStore &store);
  void WriteProperties(PropertyStore &store) const;

  // The member names in table order (for pages and tests).
  std::vector<std::string> MemberNames() const;
  // The stored key of a member ("" when it is not stored, or unknown).
  std::string StoredKey(const std::string &member) const;

signals:
  void kvEvent(const QString &Name, const QVariant &Value);
  void MouseOver();
  void MouseLeave();
  void MouseMove(int Button, int Shift, int x, int Y, bool OnControl);
  void MouseDown(int Button, int Shift, int x, int Y);
  void MouseUp(int Button, int Shift, int x, int Y, bool OnControl);
  void KeyDown(int KeyCode, int Shift);
  void KeyPress(int KeyAscii);
  void KeyUp(int KeyCode, int Shift);
  // The host's focus events.
  void GotFocus();
  void LostFocus();

protected:
  enum class MemberKind { Value, Picture, Font };
  // A member kept in the table; key empty = not stored.
  void defineMember(const std::string &member, const std::string &key, const PropertyValue &def);
  // A text member whose default is the control's own name.
  void defineNameMember(const std::string &member, const std::string &key);
  void definePicture(const std::string &member, const std::string &key);
  void defineFont(const std::string &member, const std::string &key);
  void defineColour(const std::string &member, const std::string &key, kvColour def);

  bool flag(std::string_view member) const;
  std::int32_t integer(std::string_view member) const;
  // The face of a button-like control in its state: fill, border, text and
  // gradient direction from the normal, hot or clicked members, greyed
  // against `background` when the control is disabled.
  struct FaceLook {
    QColor face;
    QColor border;
    QColor text;
    int direction = 0;
  };
  FaceLook faceLook(bool clicked, bool hot, const QColor &background) const;
  kvColour colour(std::string_view member) const;
  QColor qcolour(std::string_view member) const;
  double number(std::string_view member) const;
  QString text(std::string_view member) const;
  QImage picture(std::string_view member) const;
  QFont fontMember(std::string_view member) const;
  // Stores a value (converted to the member's kind); on a real change calls
  // memberChanged and raises kvEvent(member, value).
  void setMember(std::string_view member, const PropertyValue &value);
  void setPictureMember(std::string_view member, const QImage &image);
  void setFontMember(std::string_view member, const QFont &font);

  // Called after a member changed: applies it, lays out and repaints by default.
  virtual void memberChanged(const std::string &member);
  // Pushes Enabled, Font and Text into the widget (no layout, no repaint).
  void applyMemberToWidget(const std::string &member);
  // Members with their own setter logic or read-only members: return true when handled.
  virtual bool setSpecialMember(const std::string &member, const QVariant &value);
  virtual QVariant specialMember(const std::string &member) const;
  // Stored data beyond the member table (items, pictures lists).
  virtual void readExtra(const PropertyStore &store);
  virtual void writeExtra(PropertyStore &store) const;
  // Lays out; Update calls it before repainting.
  virtual void layoutControl() {}
  // After a read or init: push stored values into the widget (font, enabled, names).
  virtual void applyMembers();

  // The accessibility role and checked state screen readers are told.
  virtual QAccessible::Role accessibleRole() const { return QAccessible::Client; }
  virtual bool isCheckable() const { return false; }
  virtual bool isCheckedState() const { return false; }
  virtual void accessiblePress() {}
  friend class kvAccessibleControl;

  // Event plumbing: raise the controls' events, then the subclass reacts.
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void changeEvent(QEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  // MouseUp with the control's own parameters (the tab strip adds the tab).
  virtual void raiseMouseUp(int button, int shift, int x, int y, bool onControl);

  bool pressedInside() const { return pressed_; }

private:
  struct MemberDef {
    std::string member;
    std::string key;
    PropertyValue def;
    MemberKind kind = MemberKind::Value;
    bool nameDefault = false;
    bool isColour = false;
  };
  const MemberDef *findMember(std::string_view member) const;
  PropertyValue defaultOf(const MemberDef &def) const;

  std::vector<MemberDef> members_;
  PropertyStore values_;
  std::map<std::string, QImage, PropertyNameLess> pictures_;
  QString kvPropertyName_;
  QString tag_;
  QString lastName_;
  bool hot_ = false;
  bool pressed_ = false;
};

} // namespace kv
