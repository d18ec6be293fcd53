/*
 * Gives every custom-drawn control a member table, with values in a PropertyStore and pictures in
 * a separate map, that the typed accessors, the by-name access and the property-store read and
 * write all share. Setters convert values to each member's default kind, ignore non-changes, apply
 * the member to the widget and raise kvEvent. Qt mouse, key, focus and hover events become the
 * controls' own signals using 1/2/4 button and shift codes. A process-wide accessibility factory
 * gives each control a screen-reader interface with a role, a checked state and a press action.
 */
#include "controls/common/kvControlBase.h"

#include "controls/common/cls_GDI.h"
#include "controls/common/kvStyle.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>

#include <mutex>

namespace kv {

int kvButtonCode(Qt::MouseButtons buttons) {
  int code = 0;
  // Flags combine, so Left and Right held together give 3.
  if (buttons & Qt::LeftButton) {
    code |= ekv_LeftButton;
  }
  if (buttons & Qt::RightButton) {
    code |= ekv_RightButton;
  }
  if (buttons & Qt::MiddleButton) {
    code |= ekv_MiddleButton;
  }
  return code;
}

int kvShiftCode(Qt::KeyboardModifiers modifiers) {
  int code = 0;
  // Shift and Ctrl together give 3.
  if (modifiers & Qt::ShiftModifier) {
    code |= ekv_ShiftMask;
  }
  if (modifiers & Qt::ControlModifier) {
    code |= ekv_CtrlMask;
  }
  if (modifiers & Qt::AltModifier) {
    code |= ekv_AltMask;
  }
  return code;
}

int kvKeyAscii(const QKeyEvent &event) {
  // These keys map to fixed codes before the typed text is looked at.
  switch (event.key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return 13;
  case Qt::Key_Escape:
    return 27;
  case Qt::Key_Backspace:
    return 8;
  case Qt::Key_Tab:
    return 9;
  default:
    break;
  }
  const QString t = event.text();
  // Any other key gives the first UTF-16 unit of its text, or 0 for keys such as arrows that type
  // nothing.
  return t.isEmpty() ? 0 : t.at(0).unicode();
}

// What screen readers are told about a control: its role, its text as the
// name, its checked state, and a press action that acts like the keyboard.
class kvAccessibleControl : public QAccessibleWidget {
public:
  explicit kvAccessibleControl(kvControlBase *control)
      : QAccessibleWidget(control, control->accessibleRole()), control_(control) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Checked state is reported only for controls that say they are checkable.
    if (control_->isCheckable()) {
      s.checkable = true;
      s.checked = control_->isCheckedState();
    }
    return s;
  }
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    const auto r = role();
    // Only these roles offer a press action.
    if (r == QAccessible::Button || r == QAccessible::CheckBox || r == QAccessible::RadioButton ||
        r == QAccessible::ComboBox || r == QAccessible::PageTab) {
      names << pressAction();
    }
    return names;
  }
  void doAction(const QString &name) override {
    if (name == pressAction()) {
      // The press goes to the control's own handler; any other action falls back to Qt's default.
      control_->accessiblePress();
    } else {
      QAccessibleWidget::doAction(name);
    }
  }

private:
  kvControlBase *control_;
};

namespace {

QAccessibleInterface *accessibleFactory(const QString &, QObject *object) {
  // Returning nullptr for any other object leaves it to Qt's other factories.
  if (auto *control = qobject_cast<kvControlBase *>(object)) {
    return new kvAccessibleControl(control);
  }
  return nullptr;
}

void installAccessibleFactoryOnce() {
  static std::once_flag once;
  // Every control constructor calls this, but the factory is installed only once per process.
  std::call_once(once, [] { QAccessible::installFactory(accessibleFactory); });
}

// A caption as a screen reader should say it: "&Start" is "Start", "&&" is "&".
QString withoutMnemonic(QString text) {
  // Escaped "&&" is parked as \x01 so the removal of single '&' spares it: "&&Save &As" becomes
  // "\x01Save &As", then "\x01Save As", then "&Save As".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

QVariant toVariant(const PropertyValue &v) {
  return std::visit(
      [](const auto &x) -> QVariant {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, bool>) {
          return x;
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return QVariant::fromValue<qlonglong>(x);
        } else if constexpr (std::is_same_v<T, double>) {
          return x;
        } else if constexpr (std::is_same_v<T, std::string>) {
          return QString::fromStdString(x);
        } else {
          // Any remaining alternative is treated as a font and built by cls_GDI::ToQFont.
          return cls_GDI::ToQFont(x);
        }
      },
      v);
}

// Converts a variant to the kind of the member's default; monostate when it cannot.
PropertyValue fromVariant(const QVariant &v, const PropertyValue &like) {
  bool ok = true;
  if (std::holds_alternative<bool>(like)) {
    if (v.typeId() == QMetaType::QString) {
      const QString s = v.toString().trimmed();
      // A string becomes a bool from "true" or "false" in any case, or from a number (" 2 " gives
      // true); anything else, such as "yes", gives monostate.
      if (s.compare("true", Qt::CaseInsensitive) == 0) {
        return true;
      }
      if (s.compare("false", Qt::CaseInsensitive) == 0) {
        return false;
      }
      const long long n = s.toLongLong(&ok);
      return ok ? PropertyValue(n != 0) : PropertyValue();
    }
    return v.canConvert<bool>() ? PropertyValue(v.toBool()) : PropertyValue();
  }
  if (std::holds_alternative<std::int64_t>(like)) {
    const double d = v.toDouble(&ok);
    // Integers go through double, so "3.7" stores 3, truncated toward zero.
    return ok ? PropertyValue(static_cast<std::int64_t>(d)) : PropertyValue();
  }
  if (std::holds_alternative<double>(like)) {
    const double d = v.toDouble(&ok);
    return ok ? PropertyValue(d) : PropertyValue();
  }
  if (std::holds_alternative<std::string>(like)) {
    return v.canConvert<QString>() ? PropertyValue(v.toString().toStdString()) : PropertyValue();
  }
  if (std::holds_alternative<FontSpec>(like)) {
    // Fonts are accepted only from a QFont variant.
    if (v.typeId() == QMetaType::QFont) {
      return cls_GDI::ToFontSpec(v.value<QFont>());
    }
    return {};
  }
  return {};
}

} // namespace

kvControlBase::kvControlBase(QWidget *parent) : QWidget(parent) {
  // Mouse tracking makes MouseMove fire even with no button held.
  installAccessibleFactoryOnce();
  setAttribute(Qt::WA_Hover, false);
  setMouseTracking(true);
  // Enabled is stored under the key "Enabled"; VisualStyle has an empty key, so it is never read
  // from or written to the store.
  defineMember("Enabled", "Enabled", true);
  defineMember("VisualStyle", "", std::string());
  // Texts that still carry the control's name as their default follow a renaming.
  connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
    for (const auto &m : members_) {
      // Only texts that still equal the previous name follow the rename. lastName_ starts empty,
      // so the first rename also fills name-defaulted texts that are still empty.
      if (m.nameDefault && values_.ReadString(m.member, std::string()) == lastName_.toStdString()) {
        // The value is written straight into the store, so no kvEvent is raised and no layout is
        // run.
        values_.WritePropertyAlways(m.member, name.toStdString());
        applyMemberToWidget(m.member);
        update();
      }
    }
    lastName_ = name;
  });
}

kvControlBase::~kvControlBase() = default;

void kvControlBase::defineMember(const std::string &member, const std::string &key,
                                 const PropertyValue &def) {
  members_.push_back({member, key, def, MemberKind::Value, false});
  // The default is written at once, so reads before InitProperties or ReadProperties see it.
  values_.WritePropertyAlways(member, def);
}

void kvControlBase::defineColour(const std::string &member, const std::string &key, kvColour def) {
  // The colour is held as int64 and flagged, so ReadProperties reads it as an unsigned 32-bit
  // value.
  members_.push_back({member, key, static_cast<std::int64_t>(def), MemberKind::Value, false, true});
  values_.WritePropertyAlways(member, static_cast<std::int64_t>(def));
}

void kvControlBase::defineNameMember(const std::string &member, const std::string &key) {
  members_.push_back({member, key, std::string(), MemberKind::Value, true});
  // The table default stays empty; defaultOf supplies the current object name whenever a default
  // is needed.
  values_.WritePropertyAlways(member, objectName().toStdString());
}

void kvControlBase::definePicture(const std::string &member, const std::string &key) {
  members_.push_back({member, key, std::string(), MemberKind::Picture, false});
  pictures_[member] = QImage();
}

void kvControlBase::defineFont(const std::string &member, const std::string &key) {
  members_.push_back({member, key, FontSpec{}, MemberKind::Font, false});
  values_.WritePropertyAlways(member, FontSpec{});
}

const kvControlBase::MemberDef *kvControlBase::findMember(std::string_view member) const {
  const PropertyNameLess less;
  for (const auto &m : members_) {
    // Two names match when neither orders before the other under PropertyNameLess; the first match
    // wins and an unknown name gives nullptr.
    if (!less(m.member, member) && !less(member, m.member)) {
      return &m;
    }
  }
  return nullptr;
}

PropertyValue kvControlBase::defaultOf(const MemberDef &def) const {
  if (def.nameDefault) {
    return objectName().toStdString();
  }
  return def.def;
}

std::vector<std::string> kvControlBase::MemberNames() const {
  std::vector<std::string> names;
  for (const auto &m : members_) {
    names.push_back(m.member);
  }
  return names;
}

std::string kvControlBase::StoredKey(const std::string &member) const {
  const MemberDef *def = findMember(member);
  return def == nullptr ? std::string() : def->key;
}

bool kvControlBase::flag(std::string_view member) const {
  // A missing member reads as false, 0 or empty.
  return values_.ReadBool(member, false);
}
std::int32_t kvControlBase::integer(std::string_view member) const {
  return values_.ReadInt(member, 0);
}
kvColour kvControlBase::colour(std::string_view member) const {
  return values_.ReadColour(member, 0);
}
kvControlBase::FaceLook kvControlBase::faceLook(bool clicked, bool hot, const QColor &background) const {
  FaceLook look;
  if (clicked) {
    look = {qcolour("Colour_ForeGroundClick"), qcolour("Colour_BorderClick"), qcolour("Colour_TextClicked"),
            integer("GradientClicked")};
  } else if (hot) {
    look = {qcolour("Colour_ForegroundHot"), qcolour("Colour_BorderHot"), qcolour("Colour_TextHot"),
            integer("GradientHot")};
  } else {
    look = {qcolour("Colour_Foreground"), qcolour("Colour_Border"), qcolour("Colour_Text"),
            integer("Gradient")};
  }
  if (!isEnabled()) {
    look.face = disabledColour(look.face, background);
    look.border = disabledColour(look.border, background);
    // The text is greyed against the already greyed face, so the face must be computed first.
    look.text = disabledColour(look.text, look.face);
  }
  return look;
}

QColor kvControlBase::qcolour(std::string_view member) const {
  return cls_GDI::TranslateColour(colour(member));
}
double kvControlBase::number(std::string_view member) const {
  return values_.ReadDouble(member, 0.0);
}
QString kvControlBase::text(std::string_view member) const {
  return QString::fromStdString(values_.ReadString(member, std::string()));
}
QImage kvControlBase::picture(std::string_view member) const {
  const auto it = pictures_.find(member);
  return it == pictures_.end() ? QImage() : it->second;
}
QFont kvControlBase::fontMember(std::string_view member) const {
  return cls_GDI::ToQFont(values_.ReadFont(member, FontSpec{}));
}

void kvControlBase::setMember(std::string_view member, const PropertyValue &value) {
  const MemberDef *def = findMember(member);
  // Unknown members and picture members are ignored here.
  if (def == nullptr || def->kind == MemberKind::Picture) {
    return;
  }
  PropertyValue v = value;
  // Keep every member in the kind of its default, so typed reads stay exact.
  if (std::holds_alternative<std::int64_t>(def->def) && std::holds_alternative<double>(v)) {
    // A double stored in an integer member is truncated, e.g. 2.9 becomes 2, and an integer in a
    // double member widens.
    v = static_cast<std::int64_t>(std::get<double>(v));
  } else if (std::holds_alternative<double>(def->def) && std::holds_alternative<std::int64_t>(v)) {
    v = static_cast<double>(std::get<std::int64_t>(v));
  }
  const PropertyValue old = values_.ReadProperty(def->member, PropertyValue());
  // A change of alternative counts as a change even when samePropertyValue would call the values
  // equal.
  if (old.index() == v.index() && samePropertyValue(old, v)) {
    return;
  }
  // The value is stored first, then applied, laid out and repainted, and only then reported
  // through kvEvent, using the table's own spelling of the name.
  values_.WritePropertyAlways(def->member, v);
  memberChanged(def->member);
  emit kvEvent(QString::fromStdString(def->member), toVariant(v));
}

void kvControlBase::setPictureMember(std::string_view member, const QImage &image) {
  const MemberDef *def = findMember(member);
  if (def == nullptr || def->kind != MemberKind::Picture) {
    return;
  }
  QImage &slot = pictures_[def->member];
  // Only clearing an already empty picture is skipped; any other assignment, even of an identical
  // image, counts as a change.
  if (slot.isNull() && image.isNull()) {
    return;
  }
  slot = image;
  memberChanged(def->member);
  emit kvEvent(QString::fromStdString(def->member), image);
}

void kvControlBase::setFontMember(std::string_view member, const QFont &font) {
  setMember(member, cls_GDI::ToFontSpec(font));
}

void kvControlBase::applyMemberToWidget(const std::string &member) {
  const PropertyNameLess less;
  // Only Enabled, Font and Text reach the widget; every other member is left to layoutControl and
  // painting.
  auto is = [&](const char *name) { return !less(member, name) && !less(name, member); };
  if (is("Enabled")) {
    setEnabled(flag("Enabled"));
  } else if (is("Font")) {
    QWidget::setFont(fontMember("Font"));
  } else if (is("Text")) {
    setAccessibleName(withoutMnemonic(text("Text")));
  }
}

void kvControlBase::memberChanged(const std::string &member) {
  applyMemberToWidget(member);
  layoutControl();
  update();
}

bool kvControlBase::setSpecialMember(const std::string &, const QVariant &) {
  return false;
}

QVariant kvControlBase::specialMember(const std::string &) const {
  return {};
}

void kvControlBase::readExtra(const PropertyStore &) {}
void kvControlBase::writeExtra(PropertyStore &) const {}

QVariant kvControlBase::memberValue(const QString &member) const {
  const std::string name = member.toStdString();
  // Tag and hwnd are answered before the subclass's special members and the table are consulted.
  if (member.compare("Tag", Qt::CaseInsensitive) == 0) {
    return tag_;
  }
  if (member.compare("hwnd", Qt::CaseInsensitive) == 0) {
    return QVariant::fromValue<qulonglong>(hwnd());
  }
  const QVariant special = specialMember(name);
  if (special.isValid()) {
    return special;
  }
  const MemberDef *def = findMember(name);
  if (def == nullptr) {
    return {};
  }
  if (def->kind == MemberKind::Picture) {
    // Pictures come from their own map rather than from the value store.
    return picture(name);
  }
  return toVariant(values_.ReadProperty(def->member, def->def));
}

bool kvControlBase::setMemberValue(const QString &member, const QVariant &value) {
  const std::string name = member.toStdString();
  if (member.compare("Tag", Qt::CaseInsensitive) == 0) {
    // Tag takes any value as text and always succeeds.
    tag_ = value.toString();
    return true;
  }
  if (setSpecialMember(name, value)) {
    return true;
  }
  const MemberDef *def = findMember(name);
  if (def == nullptr) {
    return false;
  }
  if (def->kind == MemberKind::Picture) {
    // An invalid variant is accepted and clears the picture to a null image.
    if (value.canConvert<QImage>() || !value.isValid()) {
      setPictureMember(name, value.value<QImage>());
      return true;
    }
    return false;
  }
  const PropertyValue v = fromVariant(value, def->def);
  // A value that cannot be converted to the member's kind is refused without storing anything.
  if (std::holds_alternative<std::monostate>(v)) {
    return false;
  }
  setMember(name, v);
  return true;
}

void kvControlBase::Update() {
  layoutControl();
  update();
  emit kvEvent(QStringLiteral("Update"), QVariant());
}

void kvControlBase::InitProperties() {
  // Every member returns to its default; name-defaulted texts take the current object name.
  for (const auto &m : members_) {
    if (m.kind == MemberKind::Picture) {
      pictures_[m.member] = QImage();
    } else {
      values_.WritePropertyAlways(m.member, defaultOf(m));
    }
  }
  applyMembers();
}

void kvControlBase::ReadProperties(const PropertyStore &store) {
  for (const auto &m : members_) {
    // Members without a key keep their current values.
    if (m.key.empty()) {
      continue;
    }
    if (m.kind == MemberKind::Picture) {
      pictures_[m.member] = decodePicture(store.ReadString(m.key, std::string()));
      continue;
    }
    const PropertyValue def = defaultOf(m);
    PropertyValue v;
    if (std::holds_alternative<bool>(def)) {
      v = store.ReadBool(m.key, std::get<bool>(def));
    } else if (std::holds_alternative<std::int64_t>(def)) {
      // Colours are unsigned 32-bit values (system colours have the top bit set).
      const std::int64_t d = std::get<std::int64_t>(def);
      // Reading as unsigned keeps system colours positive: 0x80000005 is stored as 2147483653
      // rather than as a negative int32.
      v = m.isColour ? static_cast<std::int64_t>(store.ReadColour(m.key, static_cast<std::uint32_t>(d)))
                     : static_cast<std::int64_t>(store.ReadInt(m.key, static_cast<std::int32_t>(d)));
    } else if (std::holds_alternative<double>(def)) {
      v = store.ReadDouble(m.key, std::get<double>(def));
    } else if (std::holds_alternative<std::string>(def)) {
      v = store.ReadString(m.key, std::get<std::string>(def));
    } else if (std::holds_alternative<FontSpec>(def)) {
      v = store.ReadFont(m.key, std::get<FontSpec>(def));
    }
    // Values bypass setMember, so no kvEvent is raised; applyMembers pushes the results into the
    // widget once at the end.
    values_.WritePropertyAlways(m.member, v);
  }
  // Subclass data is read after the table, so readExtra can rely on the member values.
  readExtra(store);
  applyMembers();
}

void kvControlBase::WriteProperties(PropertyStore &store) const {
  for (const auto &m : members_) {
    if (m.key.empty()) {
      continue;
    }
    if (m.kind == MemberKind::Picture) {
      store.WriteProperty(m.key, encodePicture(picture(m.member)), std::string());
      continue;
    }
    // Each stored value is written together with its default, name-defaulted texts using the
    // current object name.
    store.WriteProperty(m.key, values_.ReadProperty(m.member, m.def), defaultOf(m));
  }
  writeExtra(store);
}

void kvControlBase::applyMembers() {
  setEnabled(flag("Enabled"));
  // Font is applied whether or not the control defines it; Text is applied only when it is
  // defined.
  QWidget::setFont(fontMember("Font"));
  if (findMember("Text") != nullptr) {
    setAccessibleName(withoutMnemonic(text("Text")));
  }
  layoutControl();
  update();
}

void kvControlBase::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  // hot_ is set before MouseOver is raised, so handlers and the repaint see the hot state.
  hot_ = true;
  emit MouseOver();
  update();
}

void kvControlBase::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  hot_ = false;
  emit MouseLeave();
  update();
}

void kvControlBase::mousePressEvent(QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    // Only the left button marks the control as pressed; MouseDown reports the single button that
    // changed.
    pressed_ = true;
  }
  emit MouseDown(kvButtonCode(event->button()), kvShiftCode(event->modifiers()), p.x(), p.y());
  update();
}

void kvControlBase::mouseMoveEvent(QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  // Move reports every button held, and OnControl goes false while the mouse is dragged outside
  // the control.
  emit MouseMove(kvButtonCode(event->buttons()), kvShiftCode(event->modifiers()), p.x(), p.y(),
                 rect().contains(p));
}

void kvControlBase::mouseReleaseEvent(QMouseEvent *event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    // pressed_ is cleared before MouseUp is raised, so handlers see the released state.
    pressed_ = false;
  }
  raiseMouseUp(kvButtonCode(event->button()), kvShiftCode(event->modifiers()), p.x(), p.y(),
               rect().contains(p));
  update();
}

void kvControlBase::raiseMouseUp(int button, int shift, int x, int y, bool onControl) {
  emit MouseUp(button, shift, x, y, onControl);
}

void kvControlBase::keyPressEvent(QKeyEvent *event) {
  emit KeyDown(event->key(), kvShiftCode(event->modifiers()));
  const int ascii = kvKeyAscii(*event);
  // KeyDown is always raised with Qt's key code; KeyPress is raised only for keys that produce a
  // character code.
  if (ascii != 0) {
    emit KeyPress(ascii);
  }
}

void kvControlBase::keyReleaseEvent(QKeyEvent *event) {
  emit KeyUp(event->key(), kvShiftCode(event->modifiers()));
}

void kvControlBase::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    // The control's own setting, not the state inherited from a disabled parent.
    values_.WritePropertyAlways("Enabled", !testAttribute(Qt::WA_ForceDisabled));
    update();
  }
}

void kvControlBase::focusInEvent(QFocusEvent *event) {
  QWidget::focusInEvent(event);
  // The repaint is queued before GotFocus, so the focus look follows even if a handler moves
  // focus.
  update();
  emit GotFocus();
}

void kvControlBase::focusOutEvent(QFocusEvent *event) {
  QWidget::focusOutEvent(event);
  update();
  emit LostFocus();
}

} // namespace kv
