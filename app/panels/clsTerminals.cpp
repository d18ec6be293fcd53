/*
 * Draws the terminal schematic on a picture box and keeps the switch check boxes, feed resistor
 * list, generator button and reading labels placed over it. Init reparents and centres the
 * controls at schematic points and installs a painter; Paint draws from stored state
 * (shownSwitches_, generatorActive_) rather than from the controls, so DrawSwitchSymbols must copy
 * the check boxes before the symbols change. User changes go out as calls posted to the session,
 * while Refresh and ShowRefresh bring the instrument's feed resistor and switches back into the
 * controls. File_Load applies the saved flags and list position, then sends them.
 */
#include "app/panels/clsTerminals.h"

#include "app/panels/PanelLists.h"
#include "app/protocol/InstrumentSession.h"
#include "app/protocol/modApiSystem.h"
#include "app/registers/PanelSnapshots.h"
#include "app/registers/TerminalsDisplay.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/utility/NumberText.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <QPainter>

#include <cmath>

namespace kv {

namespace lists = panellists;

namespace {

const QColor kBlack(0, 0, 0);
const QColor kGrey(192, 192, 192);
const QColor kLinkage(128, 128, 192);
constexpr double kLineWidth = 2.0;

// Round caps and joins let segments that meet at a corner join without a notch.
QPen linePen(const QColor &colour) { return QPen(colour, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void line(QPainter &p, double x1, double y1, double x2, double y2) { p.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }

QString readingText(double dc, double ac, const QString &units) {
  // Gives a dc line, an ac line and a units line, each number formatted with "0.0".
  return instrumentText(displayNumberText(dc, "0.0")) + " dc\n" +
         instrumentText(displayNumberText(ac, "0.0")) + " ac\n" + units;
}

} // namespace

clsTerminals::clsTerminals(InstrumentSession &session, QObject *parent) : QObject(parent), session_(session) {}

void clsTerminals::Init(const Controls &controls) {
  controls_ = controls;
  // chk_ must follow the Switch order (ground, open plus, open neg, short, external, reverse),
  // since every other method indexes it by Switch or by position.
  chk_ = {controls.chkGround, controls.chkOpenPlus, controls.chkOpenNeg,
          controls.chkShort,  controls.chkExternal, controls.chkReverse};

  // An empty list makes NeedsFeedList true, so the first settings refresh reads the feed
  // resistances and fills it.
  lists::clear(controls_.cmbFeedRes);

  // The schematic, then the switch symbols; the painter draws both from the
  // state kept here whenever the picture needs it.
  schematicDrawn_ = true;
  // The painter ignores the size it is given: every coordinate in Paint is a fixed point of the
  // schematic.
  controls_.picConfig->setPainter([this](QPainter &p, const QSize &) { Paint(p); });
  // Each point is the centre of the control, in the same coordinates as Paint, e.g. the ground box
  // at (368, 252) sits beside the ground switch symbol at (320, 252).
  Place(chk_[kGround], 368, 252);
  Place(chk_[kOpenPlus], 496, 84);
  Place(chk_[kOpenNeg], 496, 180);
  Place(chk_[kShort], 604, 156);
  Place(chk_[kExternal], 128, 60);
  Place(chk_[kReverse], 400, 84);
  Place(controls_.cmbFeedRes, 144, 156);
  Place(controls_.butGenerator, 32, 156);
  Place(controls_.labVmeas, 308, 156);
  Place(controls_.labImeas, 208, 247);
  DrawSwitchSymbols();
  // Until the generator panel reports, the button offers to turn it on.
  UpdateGeneratorStatus(false);
}

void clsTerminals::Place(QWidget *control, double x, double y) const {
  if (control == nullptr) {
    return;
  }
  if (control->parentWidget() != controls_.picConfig) {
    control->setParent(controls_.picConfig);
  }
  // Centres the control on (x, y) at its current size, e.g. a 20 by 16 box at (368, 252) gets its
  // corner at (358, 244); raise keeps it above the other children.
  control->move(static_cast<int>(std::lround(x - control->width() / 2.0)),
                static_cast<int>(std::lround(y - control->height() / 2.0)));
  control->setVisible(true);
  control->raise();
}

void clsTerminals::UpdateResistance(std::int32_t DeviceID) {
  // A negative code means no selection or an empty list.
  const std::int32_t selection = lists::code(controls_.cmbFeedRes);
  if (selection < 0) {
    return; // an empty or unselected list has nothing to send
  }
  session_.post([=](ApiSystem &api) { SetFeedResistor(api, DeviceID, selection); });
}

void clsTerminals::UpdateSwitch(std::int32_t DeviceID) {
  // All six boxes are read now, so the posted call sends the state they had at this moment even if
  // they change before it runs.
  const bool external = chk_[kExternal]->Checked(), openPlus = chk_[kOpenPlus]->Checked(),
             openNeg = chk_[kOpenNeg]->Checked(), shortLine = chk_[kShort]->Checked(),
             reverse = chk_[kReverse]->Checked(), ground = chk_[kGround]->Checked();
  session_.post([=](ApiSystem &api) {
    SetExternalSwitch(api, DeviceID, external);
    SetLineSwitches(api, DeviceID, openPlus, openNeg, shortLine, reverse);
    SetGroundSwitch(api, DeviceID, ground);
  });
  // The symbols follow the boxes at once, without waiting for a refresh from the instrument.
  DrawSwitchSymbols();
}

void clsTerminals::UpdateMeasurements(double VoltageDC, double VoltageAC, const QString &VoltageUnits,
                                      double CurrentDC, double CurrentAC, const QString &CurrentUnits) {
  controls_.labVmeas->setText(readingText(VoltageDC, VoltageAC, VoltageUnits));
  controls_.labImeas->setText(readingText(CurrentDC, CurrentAC, CurrentUnits));
}

void clsTerminals::UpdateGeneratorStatus(bool IsRgOrSeqActive) {
  // imglstArray[4] is the 16-by-16 list: picture 3 when active, 2 when not. The tag is the
  // opposite state, so a click on an active generator carries "0".
  controls_.butGenerator->setPicture(controls_.imglstArray[4]->Picture(IsRgOrSeqActive ? 3 : 2));
  controls_.butGenerator->setPictureWidth(16);
  controls_.butGenerator->setPictureHeight(16);
  controls_.butGenerator->setToolTip(IsRgOrSeqActive ? QStringLiteral("Click to turn off")
                                                     : QStringLiteral("Click to turn on"));
  controls_.butGenerator->setAccessibleName(IsRgOrSeqActive ? QStringLiteral("Turn the generator off")
                                                            : QStringLiteral("Turn the generator on"));
  controls_.butGenerator->setTag(IsRgOrSeqActive ? QStringLiteral("0") : QStringLiteral("1"));
  generatorActive_ = IsRgOrSeqActive;
  // The repaint also switches the generator symbol at (64, 156) between pictures 4 and 3.
  controls_.picConfig->update();
}

void clsTerminals::Refresh(std::int32_t DeviceID, bool IsSettingsUpdate) {
  InstrumentSession::Hold hold(session_);
  ShowRefresh(ReadTerminals(hold.api(), DeviceID, IsSettingsUpdate, NeedsFeedList()));
}

bool clsTerminals::NeedsFeedList() const {
  // Only an empty list needs the feed values; once filled, it is never read again.
  return lists::count(controls_.cmbFeedRes) == 0;
}

void clsTerminals::ShowRefresh(const TerminalsSnapshot &read) {
  // Only settings refreshes carry terminal state, so other refreshes change nothing here.
  if (!read.settings) {
    return;
  }
  // The list is filled once; a failed read leaves it empty for the next turn.
  if (read.feedValuesRead && NeedsFeedList()) {
    for (const std::string &entry : FeedResistanceEntries(read.feedOhms)) {
      controls_.cmbFeedRes->ListBoxCtrl()->Add(instrumentText(entry));
    }
  }
  if (read.selectionRead) {
    // The list is filled before the selection is applied, so the first refresh can select in the
    // entries it has just added.
    lists::selectCode(controls_.cmbFeedRes, read.selection);
  }
  // The switches always follow the instrument.
  if (read.externalRead) {
    chk_[kExternal]->setChecked(read.external);
  }
  if (read.lineRead) {
    chk_[kOpenPlus]->setChecked(read.openPlus);
    chk_[kOpenNeg]->setChecked(read.openNeg);
    chk_[kShort]->setChecked(read.shortLine);
    chk_[kReverse]->setChecked(read.reverse);
  }
  if (read.groundRead) {
    chk_[kGround]->setChecked(read.ground);
  }
  // Each switch group is applied only when its read succeeded; the symbols then match whatever the
  // boxes now hold.
  DrawSwitchSymbols();
}

void clsTerminals::File_Save(SettingsBlockOut &block) const {
  block.Flag("SwGround", chk_[kGround]->Checked());
  block.Flag("SwOpenPlus", chk_[kOpenPlus]->Checked());
  block.Flag("SwOpenNeg", chk_[kOpenNeg]->Checked());
  block.Flag("SwShort", chk_[kShort]->Checked());
  block.Flag("SwExternal", chk_[kExternal]->Checked());
  block.Flag("SwReverse", chk_[kReverse]->Checked());
  // The list position is saved, not the resistor code.
  block.ListPosition("FeedResNdx", lists::position(controls_.cmbFeedRes));
}

void clsTerminals::File_Load(std::int32_t DeviceID, const SettingsBlockIn &block) {
  // The key order must match the Switch order, since key i loads chk_[i]; keys missing from the
  // block leave their box unchanged.
  const std::array<const char *, kSwitchCount> keys = {"SwGround",   "SwOpenPlus", "SwOpenNeg",
                                                       "SwShort",    "SwExternal", "SwReverse"};
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (const auto set = block.flag(keys[i])) {
      chk_[i]->setChecked(*set);
    }
  }
  if (const auto p = block.number("FeedResNdx")) {
    lists::loadPosition(controls_.cmbFeedRes, *p);
  }
  UpdateGeneratorStatus(false);
  UpdateResistance(DeviceID);
  UpdateSwitch(DeviceID);
}

void clsTerminals::DrawSwitchSymbols() {
  // Copies every box into shownSwitches_, which is what Paint draws; symbolsDrawn_ lets Paint draw
  // the switches from then on.
  for (std::size_t i = 0; i < chk_.size(); ++i) {
    shownSwitches_[i] = chk_[i]->Checked();
  }
  symbolsDrawn_ = true;
  controls_.picConfig->update();
}

void clsTerminals::DrawImage(QPainter &p, int list, int number, double x, double y) const {
  // An out-of-range list, a null list or a null image draws nothing. Otherwise the image is
  // centred on (x, y) at its device-independent size, so high-density images keep their logical
  // size.
  if (list < 0 || list >= static_cast<int>(controls_.imglstArray.size()) ||
      controls_.imglstArray[static_cast<std::size_t>(list)] == nullptr) {
    return;
  }
  const QImage image = controls_.imglstArray[static_cast<std::size_t>(list)]->Picture(number);
  if (image.isNull()) {
    return;
  }
  const QSizeF size = image.deviceIndependentSize();
  p.drawImage(QRectF(QPointF(x - size.width() / 2, y - size.height() / 2), size), image);
}

void clsTerminals::Paint(QPainter &p) const {
  // Before Init nothing is drawn; save and restore keep the pens and hints set here from reaching
  // the picture's later painting.
  if (!schematicDrawn_) {
    return;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.fillRect(QRectF(QPointF(0, 0), QSizeF(controls_.picConfig->size())), Qt::white);

  p.setPen(linePen(kBlack));
  // Horizontal runs at y 108, 204 and 300 joined by verticals at x 64, 256, 560 and 320; the dots
  // below mark the six junctions.
  line(p, 320, 300, 640, 300);
  line(p, 64, 204, 640, 204);
  line(p, 64, 108, 640, 108);
  line(p, 64, 204, 64, 108);
  line(p, 256, 204, 256, 108);
  line(p, 560, 204, 560, 108);
  line(p, 320, 204, 320, 300);
  p.setPen(Qt::NoPen);
  p.setBrush(kBlack);
  for (const QPointF at : {QPointF(256, 108), QPointF(256, 204), QPointF(320, 204), QPointF(320, 300),
                           QPointF(560, 108), QPointF(560, 204)}) {
    p.drawEllipse(at, 3, 3);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(linePen(kBlack));
  // The stub and three shortening bars below (320, 300) form the ground symbol.
  line(p, 320, 300, 320, 320);
  line(p, 300, 320, 340, 320);
  line(p, 308, 326, 332, 326);
  line(p, 313, 332, 327, 332);

  // The generator symbol follows generatorActive_: picture 4 when active, 3 when not.
  DrawImage(p, 0, generatorActive_ ? 4 : 3, 64, 156);
  DrawImage(p, 0, 1, 256, 156);
  DrawImage(p, 0, 2, 208, 204);
  DrawImage(p, 1, 1, 640, 108);
  DrawImage(p, 1, 2, 640, 204);
  DrawImage(p, 1, 3, 640, 300);
  DrawImage(p, 2, 6, 128, 204);

  p.setPen(kBlack);
  p.setFont(controls_.picConfig->font());
  const QFontMetricsF fm(controls_.picConfig->font());
  // Each text rectangle is the text's advance plus 2 wide, so the fixed-position captions are not
  // clipped.
  p.drawText(QRectF(104, 218.4, fm.horizontalAdvance("200 ohms") + 2, fm.height()), Qt::AlignLeft | Qt::AlignTop,
             "200 ohms");
  p.drawText(QRectF(188, 150.24, fm.horizontalAdvance("(total)") + 2, fm.height()), Qt::AlignLeft | Qt::AlignTop,
             "(total)");

  // The switch symbols appear only after DrawSwitchSymbols has run once, which Init does.
  if (symbolsDrawn_) {
    PaintSwitchSymbols(p);
  }
  p.restore();
}

void clsTerminals::PaintSwitchSymbols(QPainter &p) const {
  // Reads the stored states, not the boxes, so a repaint shows what DrawSwitchSymbols last copied.
  const auto on = [this](Switch s) { return shownSwitches_[s]; };
  // When the external switch is on, the direct segment at y 108 turns grey and the two legs up to
  // the terminals at y 60 turn black; when off, the legs are grey and the direct segment is black.
  if (on(kExternal)) {
    p.setPen(linePen(kGrey));
    line(p, 80, 108, 176, 108);
    p.setPen(linePen(kBlack));
    line(p, 80, 60, 80, 108);
    line(p, 176, 60, 176, 108);
  } else {
    p.setPen(linePen(kGrey));
    line(p, 80, 60, 80, 108);
    line(p, 176, 60, 176, 108);
    p.setPen(linePen(kBlack));
    line(p, 75, 108, 176, 108);
  }
  DrawImage(p, 1, 4, 80, 60);
  DrawImage(p, 1, 4, 176, 60);
  DrawImage(p, 2, on(kGround) ? 4 : 3, 320, 252);
  DrawImage(p, 2, on(kOpenPlus) ? 1 : 2, 496, 108);
  DrawImage(p, 2, on(kOpenNeg) ? 1 : 2, 496, 204);
  DrawImage(p, 2, on(kShort) ? 4 : 3, 560, 156);
  DrawImage(p, 3, on(kReverse) ? 2 : 1, 400, 156);
  DrawImage(p, 2, on(kExternal) ? 5 : 6, 128, 108);
  // The linkage line ties the external switch symbol at (128, 108) to the one at (128, 204); the
  // pen is set back to black before returning.
  p.setPen(linePen(kLinkage));
  line(p, 128, 122, 128, 190);
  p.setPen(linePen(kBlack));
}

} // namespace kv
