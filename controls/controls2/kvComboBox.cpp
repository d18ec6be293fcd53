/*
 * Draws a combo box face and drops down either its own kvListBox or, when DropDownControlName is
 * set, a same-named widget of its window, inside a frameless tool window that does not take focus.
 * ShowDropDown sizes and places that frame below the box, or above it when it would pass the
 * screen bottom. It borrows an external widget by reparenting it and remembering its parent,
 * geometry and visibility, then installs an application-wide event filter and starts a 100 ms
 * poll. HideDropDown undoes all of this; outside presses, moves of the box or its window, hiding
 * and Escape close it. ListIndex is 1-based, with -1 for none.
 */
#include "controls/controls2/kvComboBox.h"

#include "controls/common/cls_GDI.h"
#include "controls/common/kvStyle.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace kv {

kvComboBox::kvComboBox(QWidget *parent) : kvControlBase(parent) {
  setFocusPolicy(Qt::StrongFocus);
  defineMember("Arrow", "Arrow", std::int64_t{ekv_arrow_Down});
  defineMember("ButtonWidth", "ButtonWidth", std::int64_t{16});
  defineMember("ArrowSize", "ArrowSize", std::int64_t{4});
  defineMember("ArrowWidth", "ArrowWidth", std::int64_t{3});
  defineMember("ArrowStyle", "ArrowStyle", std::int64_t{0});
  defineMember("BorderMargin", "BorderMargin", std::int64_t{1});
  defineMember("CaptionMargin", "CaptionMargin", std::int64_t{2});
  defineMember("WideChar", "WideChar", false);
  defineMember("Text", "Text", std::string());
  defineMember("TextAlignment", "Alignment", std::int64_t{ekv_cbo_Left});
  defineMember("ComboStyle", "ComboStyle", std::int64_t{0});
  defineMember("ListHeight", "ListHeight", std::int64_t{100});
  defineFont("Font", "Font");
  defineColour("Colour_Background", "Colour_Background", kvSysColourWindow);
  defineColour("Colour_Foreground", "Colour_Foreground", kvRGB(155, 178, 219));
  defineColour("Colour_Border", "Colour_Border", kvRGB(160, 160, 253));
  defineColour("Colour_ForegroundHot", "Colour_ForegroundHot", kvRGB(185, 218, 251));
  defineColour("Colour_BorderHot", "Colour_BorderHot", kvRGB(135, 160, 222));
  defineColour("Colour_ForeGroundClick", "Colour_ForegroundClick", kvRGB(110, 142, 241));
  defineColour("Colour_BorderClick", "Colour_BorderClick", kvRGB(115, 129, 217));
  defineColour("Colour_Text", "Colour_Text", kvRGB(0, 0, 0));
  defineColour("Colour_TextHot", "Colour_TextHot", kvRGB(0, 0, 0));
  defineColour("Colour_TextClicked", "Colour_TextClicked", kvRGB(0, 0, 0));
  defineColour("Colour_Arrow", "Colour_Arrow", kvRGB(77, 97, 133));
  defineMember("DropDownControlName", "DropDownControlName", std::string());
  definePicture("Picture", "Picture");
  defineMember("Gradient_S", "Gradient_S", 0.5);
  defineMember("Gradient_V", "Gradient_V", 3.0);
  defineMember("Gradient", "Gradient", std::int64_t{2});
  defineMember("GradientHot", "GradientHot", std::int64_t{2});
  defineMember("GradientClicked", "GradientClicked", std::int64_t{4});

  // The frame is a separate tool window that neither takes focus nor activates, so focus and keys
  // stay with the box while it is open.
  popup_ = new QFrame(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                Qt::WindowDoesNotAcceptFocus);
  popup_->setAttribute(Qt::WA_ShowWithoutActivating);
  popup_->setObjectName("kvComboBoxDropDown");
  list_ = new kvListBox(popup_);
  list_->setObjectName("ListBoxCtrl");
  // The list never takes focus, so arrow and Enter keys keep arriving at keyPressEvent.
  list_->setFocusPolicy(Qt::NoFocus);
  connect(list_, &kvListBox::Click, this, [this](kvListItem *item) {
    // Clicks reaching the list while it is not dropped are ignored.
    if (dropped_) {
      pick(item);
    }
  });
  // The poll catches moves of the box or its window, which the application-wide filter does not
  // watch.
  ownerPoll_.setInterval(100);
  ownerPoll_.callOnTimeout(this, &kvComboBox::checkOwnerMoved);
  InitProperties();
}

// A widget still borrowed would otherwise be destroyed along with popup_, since popup_ is a child
// of this box; it is first given back to its own parent.
kvComboBox::~kvComboBox() {
  if (dropped_) {
    qApp->removeEventFilter(this);
    restoreExternal();
  }
}

void kvComboBox::setListIndex(int n) {
  const int old = listIndex_;
  // With a borrowed control, n <= 0 stores -1 without a signal, and any positive n is kept
  // unchecked against a count.
  if (!DropDownControlName().isEmpty()) {
    // The borrowed control has no items of ours: the index is only kept.
    listIndex_ = n <= 0 ? -1 : n;
    if (listIndex_ != old && n > 0) {
      emit ListIndexChanged(listIndex_, old);
    }
    return;
  }
  // With the own list, n is capped at the item count. For 3 items, n = 7 selects item 3 and shows
  // its text; with no items, n becomes 0 and the box is cleared.
  n = std::min(n, list_->ItemCount());
  // Clearing emits no ListIndexChanged, even when an item was selected before.
  if (n <= 0) {
    setText(QString());
    listIndex_ = -1;
    for (int i = 1; i <= list_->ItemCount(); ++i) {
      list_->Item(i)->setSelected(false);
    }
    return;
  }
  for (int i = 1; i <= list_->ItemCount(); ++i) {
    list_->Item(i)->setSelected(i == n);
  }
  setText(list_->Item(n)->Text());
  listIndex_ = n;
  if (listIndex_ != old) {
    emit ListIndexChanged(listIndex_, old);
  }
}

bool kvComboBox::setSpecialMember(const std::string &member, const QVariant &value) {
  // The name is matched case-insensitively. A value that does not convert to an int returns false
  // and leaves the index unchanged.
  if (QString::fromStdString(member).compare("ListIndex", Qt::CaseInsensitive) == 0) {
    bool ok = false;
    const int n = value.toInt(&ok);
    if (ok) {
      setListIndex(n);
    }
    return ok;
  }
  return false;
}

QVariant kvComboBox::specialMember(const std::string &member) const {
  const QString m = QString::fromStdString(member);
  if (m.compare("ListIndex", Qt::CaseInsensitive) == 0) {
    return listIndex_;
  }
  if (m.compare("IsDroppedDown", Qt::CaseInsensitive) == 0) {
    return dropped_;
  }
  // Any other name yields an invalid QVariant, leaving it to the caller.
  return {};
}

QWidget *kvComboBox::DropDownWidget() const {
  const QString name = DropDownControlName();
  if (name.isEmpty()) {
    return list_;
  }
  // While dropped, the borrowed widget is returned directly.
  if (external_ != nullptr) {
    return external_;
  }
  QWidget *found = window()->findChild<QWidget *>(name);
  // A name that resolves to this box itself, or to nothing, gives null, so ShowDropDown refuses to
  // open.
  return found == this ? nullptr : found;
}

bool kvComboBox::ShowDropDown() {
  if (dropped_) {
    return true;
  }
  QWidget *obj = DropDownWidget();
  if (obj == nullptr) {
    return false;
  }
  bool cancel = false;
  // A handler connected directly can set cancel through the reference to stop the drop.
  emit BeforeDropDown(obj, cancel);
  if (cancel) {
    return false;
  }
  QSize size;
  if (obj == list_) {
    list_->Update();
    // The height covers the list, or at least one guessed row, plus 2, capped by ListHeight and
    // never below 8. For example, a 60 px list with ListHeight 100 gives 62; an empty list with a
    // 16 px font gives max(0, 22) + 2 = 24.
    const int rowGuess = QFontMetrics(list_->Font()).height() + 6;
    const int needed = std::max(list_->TotalListHeight(), rowGuess) + 2;
    size = QSize(width(), std::max(8, std::min(needed, ListHeight())));
  } else {
    // A borrowed widget keeps its own height and is at least as wide as the box.
    size = QSize(std::max(width(), obj->width()), obj->height());
  }
  bool keepSize = false;
  emit BeforeDropDownResize(obj, keepSize);
  // Keeping the size applies only to the own list, and only once the frame has a nonzero size from
  // an earlier drop.
  if (keepSize && popup_->width() > 0 && popup_->height() > 0 && obj == list_) {
    size = popup_->size();
  }
  if (obj != list_) {
    external_ = obj;
    externalParent_ = obj->parentWidget();
    externalGeometry_ = obj->geometry();
    externalVisible_ = !obj->isHidden();
    // The saved parent, geometry and visibility let restoreExternal put the widget back as it was.
    obj->setParent(popup_);
  }
  QPoint at = mapToGlobal(QPoint(0, height()));
  const QScreen *scr = screen();
  if (scr != nullptr) {
    const QRect avail = scr->availableGeometry();
    // If the list would pass the bottom of the available screen area, it is placed above the box
    // instead. For example, with the area ending at y 1079, a list starting at 1000 with height
    // 100 reaches 1100 > 1080, so it opens upward.
    if (at.y() + size.height() > avail.bottom() + 1) {
      at = mapToGlobal(QPoint(0, 0)) - QPoint(0, size.height());
    }
    // The inner max keeps the range valid when the list is wider than the screen; the list then
    // sticks to the left edge.
    at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - size.width())));
  }
  popup_->setGeometry(QRect(at, size));
  obj->setGeometry(QRect(QPoint(0, 0), size));
  obj->show();
  if (obj == list_) {
    list_->EnsureVisible(listIndex_);
  }
  dropped_ = true;
  // These are the values the poll compares against in checkOwnerMoved.
  ownerGeometry_ = window()->geometry();
  ownPosition_ = mapToGlobal(QPoint(0, 0));
  // The application-wide filter sees presses on any widget, so a press elsewhere can close the
  // list.
  qApp->installEventFilter(this);
  ownerPoll_.start();
  popup_->show();
  popup_->raise();
  update();
  return true;
}

void kvComboBox::restoreExternal() {
  if (external_ != nullptr) {
    external_->hide();
    external_->setParent(externalParent_);
    external_->setGeometry(externalGeometry_);
    external_->setVisible(externalVisible_);
  }
  external_ = nullptr;
  externalParent_ = nullptr;
}

void kvComboBox::HideDropDown() {
  if (!dropped_) {
    return;
  }
  // The widget is captured before restoreExternal clears external_, so AfterHide still receives
  // it.
  QWidget *obj = external_ != nullptr ? external_.data() : list_;
  dropped_ = false;
  ownerPoll_.stop();
  qApp->removeEventFilter(this);
  popup_->hide();
  restoreExternal();
  update();
  emit AfterHide(obj);
}

void kvComboBox::pick(kvListItem *item) {
  if (item == nullptr) {
    return;
  }
  // The list closes before anything is reported. setListIndex then sets the same text again and
  // raises ListIndexChanged only when the index actually changed.
  HideDropDown();
  setText(item->Text());
  emit ListClick(item);
  setListIndex(item->Index());
}

void kvComboBox::checkOwnerMoved() {
  if (!dropped_) {
    return;
  }
  // The list closes when the box is hidden, its window is moved, resized or minimised, or the box
  // moves within its window.
  if (!isVisible() || window()->geometry() != ownerGeometry_ || mapToGlobal(QPoint(0, 0)) != ownPosition_ ||
      window()->isMinimized()) {
    HideDropDown();
  }
}

bool kvComboBox::eventFilter(QObject *watched, QEvent *event) {
  // Only presses on widgets count; presses inside the frame reach the list as usual.
  if (dropped_ && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    const bool inPopup = popup_->geometry().contains(global);
    const bool onBox = rect().contains(mapFromGlobal(global));
    // A press on the box itself is the box's Click: the host toggles the list.
    if (!inPopup && !onBox) {
      HideDropDown();
    }
  }
  return kvControlBase::eventFilter(watched, event);
}

// Hiding the box always closes its drop-down, so the frame never stays open without its box.
void kvComboBox::hideEvent(QHideEvent *event) {
  HideDropDown();
  kvControlBase::hideEvent(event);
}

void kvComboBox::mouseReleaseEvent(QMouseEvent *event) {
  const bool wasPressed = pressedInside();
  const bool over = rect().contains(event->position().toPoint());
  kvControlBase::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && wasPressed && over && isEnabled()) {
    emit Click();
  }
}

void kvComboBox::keyPressEvent(QKeyEvent *event) {
  // The base handler runs first, whatever the key.
  kvControlBase::keyPressEvent(event);
  const bool alt = event->modifiers() & Qt::AltModifier;
  switch (event->key()) {
  case Qt::Key_Down:
  case Qt::Key_Up: {
    const int step = event->key() == Qt::Key_Down ? 1 : -1;
    // Alt+Up or Alt+Down raise Click, leaving it to the host to open or close the list. When
    // disabled, the arrows do nothing.
    if (alt || !isEnabled()) {
      if (alt) {
        emit Click();
      }
    } else if (dropped_ && DropDownWidget() == list_) {
      list_->MoveHot(step);
    } else if (!dropped_ && DropDownControlName().isEmpty()) {
      const int count = list_->ItemCount();
      if (count > 0) {
        // Without a selection, Down starts before item 1 and Up after the last item. For example,
        // with 3 items and nothing selected, Down selects 1 and Up selects 3, while Down at item 3
        // clamps to 3 and changes nothing.
        const int from = listIndex_ < 1 ? (step > 0 ? 0 : count + 1) : listIndex_;
        const int to = std::clamp(from + step, 1, count);
        if (to != listIndex_) {
          setListIndex(to);
        }
      }
    }
    break;
  }
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Enter picks the hot item only while the own list is dropped and has one. Otherwise it acts
    // like a click.
    if (dropped_ && list_->HotIndex() != 0 && DropDownWidget() == list_) {
      pick(list_->Item(list_->HotIndex()));
    } else {
      emit Click();
    }
    break;
  case Qt::Key_Space:
  case Qt::Key_F4:
    emit Click();
    break;
  case Qt::Key_Escape:
    HideDropDown();
    break;
  default:
    break;
  }
}

void kvComboBox::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const QColor back = qcolour("Colour_Background");
  p.fillRect(rect(), back);
  const int bm = std::max(0, BorderMargin());
  const QRect body = rect().adjusted(bm, bm, -bm, -bm);
  // The clicked look shows while dropped, or while pressed with the pointer over the box.
  const bool clicked = dropped_ || (pressedInside() && IsHot());
  const bool hot = IsHot() && isEnabled();
  const FaceLook look = faceLook(clicked, hot, back);
  const QColor face = look.face;
  const QColor border = look.border;
  const QColor textColour = look.text;
  const int direction = look.direction;
  const QColor light = gradientPartner(face, Gradient_S(), Gradient_V());
  drawRoundedBox(p, body, 3, gradientBrush(body, light, face, direction), border, 1);

  // The button width is clamped so the button never extends beyond the body.
  const int bw = std::clamp(ButtonWidth(), 0, body.width());
  const QRect button(body.right() + 1 - bw, body.top(), bw, body.height());
  if (Arrow() >= ekv_arrow_Left && Arrow() <= ekv_arrow_Down && bw > 0) {
    // This draws a one-pixel separator at the button's left edge, inset 3 px top and bottom.
    p.fillRect(QRect(button.left(), button.top() + 3, 1, std::max(0, button.height() - 6)),
               mixColour(border, face, 0.3));
    const QColor arrow =
        isEnabled() ? qcolour("Colour_Arrow") : disabledColour(qcolour("Colour_Arrow"), face);
    static const double angles[] = {270, 0, 90, 180};
    const double angle = angles[Arrow()];
    const QPointF c = QRectF(button).center() + QPointF(0.5, 0.5);
    // The arrow size is at least 2, whatever ArrowSize holds.
    const double r = std::max(2, ArrowSize());
    if (ArrowStyle() == ekv_arrowstyle_Chevron) {
      p.save();
      p.setRenderHint(QPainter::Antialiasing);
      p.translate(c);
      p.rotate(angle);
      // The chevron pen is 0.6 of ArrowWidth, which counts as at least 1; ArrowWidth 3 gives 1.8
      // px.
      p.setPen(QPen(arrow, std::max(1, ArrowWidth()) * 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      QPainterPath v;
      v.moveTo(-r, r / 2);
      v.lineTo(0, -r / 2);
      v.lineTo(r, r / 2);
      p.drawPath(v);
      p.restore();
    } else {
      cls_GDI gdi(p);
      gdi.DrawArrow(static_cast<int>(c.x()), static_cast<int>(c.y()), static_cast<int>(r), 0, arrow, arrow,
                    angle);
    }
  }
  const int cm = std::max(0, CaptionMargin());
  // The text area skips the caption margin plus 3 px on the left, and the button plus the margin
  // on the right.
  QRect textRect = body.adjusted(cm + 3, 0, -(bw + cm), 0);
  const QImage pic = Picture();
  if (!pic.isNull()) {
    // The picture is fitted into a square 4 px smaller than the text height, keeping its aspect.
    // With a 20 px text height, a 32x16 picture is drawn at 16x8, and the text then starts 16 + cm
    // + 2 px further right.
    const QSize s =
        pic.size().scaled(QSize(textRect.height() - 4, textRect.height() - 4), Qt::KeepAspectRatio);
    p.drawImage(
        QRect(textRect.left(), textRect.top() + (textRect.height() - s.height()) / 2, s.width(), s.height()),
        pic);
    textRect.setLeft(textRect.left() + s.width() + cm + 2);
  }
  const int align = TextAlignment() == ekv_cbo_Centre  ? Qt::AlignHCenter
                    : TextAlignment() == ekv_cbo_Right ? Qt::AlignRight
                                                       : Qt::AlignLeft;
  p.setFont(Font());
  p.setPen(textColour);
  const QFontMetrics fm(Font());
  p.drawText(textRect, align | Qt::AlignVCenter, fm.elidedText(Text(), Qt::ElideRight, textRect.width()));
  if (hasFocus()) {
    // The focus ring leaves out the button area.
    drawFocusRing(p, body.adjusted(2, 2, -(bw + 1), -2), 2, mixColour(border, QColor(0, 0, 0), 0.45));
  }
}

} // namespace kv
