#include "app/shell/frmMain.h"

#include "app/graphs/ui/clsCaptureGraph.h"
#include "app/panels/clsCapture.h"
#include "app/panels/clsDigitalIO.h"
#include "app/panels/clsGenerator.h"
#include "app/panels/clsLineState.h"
#include "app/panels/clsMeasurements.h"
#include "app/panels/clsTerminals.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/cadence/CadenceLibrary.h"
#include "app/shell/AppWorld.h"
#include "app/shell/SettingsFileMenu.h"
#include "app/shell/cls_KvHelp.h"
#include "app/utility/FileDialogControl.h"
#include "app/utility/ui/qtControlNames.h"
#include "app/shell/frmSplash.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>

namespace kv {

frmMain::frmMain(AppWorld &world, AppInfo &appInfo, QWidget *parent)
    : QMainWindow(parent), world_(world), appInfo_(appInfo) {
  // Its accessible name follows the caption, which names the settings file.
  describeControl(this, "frmMain");
  setWindowTitle("KV-5220 Ringing Generator");
  timSystem_.setInterval(kTimerInterval);
  // A tick that overruns simply delays the next one: Qt never queues timer
  // events behind a busy thread.
  timSystem_.setTimerType(Qt::CoarseTimer);
  connect(&timSystem_, &QTimer::timeout, this, &frmMain::timSystem_Timer);
  // The status line says when the instrument keeps the program waiting. It is
  // always there: showing and hiding it would lay out every page each time.
  statusBar()->setObjectName(QStringLiteral("sbWaiting"));
  statusBar()->setAccessibleName(QStringLiteral("Instrument status"));
  statusBar()->setSizeGripEnabled(false);
  timWaitWatch_.setInterval(100);
  connect(&timWaitWatch_, &QTimer::timeout, this, &frmMain::WatchInstrumentWait);

  measurements_ = std::make_unique<clsMeasurements>(world_.session());
  lineState_ = std::make_unique<clsLineState>(world_.session());
  generator_ = std::make_unique<clsGenerator>(world_.session());
  digitalIO_ = std::make_unique<clsDigitalIO>(world_.session());
  terminals_ = std::make_unique<clsTerminals>(world_.session());
  capture_ = std::make_unique<clsCapture>(world_.session());

  BuildMenus();
  BuildPages();
  InitSettingsFiles();
  ConnectEditing();
  Form_Load();
}

frmMain::~frmMain() { Form_Unload(); }

void frmMain::Form_Load() {
  // Dialogs shown later take this window as their parent (their owner); the
  // splash window closes itself after three seconds.
  ShowSplash(false);
  // Message boxes carry the window's title.
  appInfo_.Title = fileNameBytes(windowTitle());
  CreateDefaultCadences();
  PlaceCadenceEditorFirstTime();
  {
    // The panels fill their boxes as they bind: no box counts as edited by the user.
    const UpdatingScope updating(*this);
    BindPanels();
  }
  kv::FillHelpMenu(appInfo_.HelpCatalogue, mnuHelpDocument);
  // Centred on the screen.
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    resize(QSize(1100, 760).boundedTo(screen->availableGeometry().size()));
    move(screen->availableGeometry().center() - rect().center());
  }
}

// Until the settings file remembers where the user put it: centred, 6000 x 4000 twips.
void frmMain::PlaceCadenceEditorFirstTime() {
  WindowPosition *pos = windowPosition(1);
  if (pos == nullptr) {
    return;
  }
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                        : QRect(0, 0, 1024, 768);
  const int twipsPerPixel = 15;
  pos->State = 0;
  pos->Width = 6000;
  pos->Height = 4000;
  pos->Left = (screen.width() * twipsPerPixel - 6000) / 2;
  pos->Top = (screen.height() * twipsPerPixel - 4000) / 2;
}

void frmMain::BindPanels() {
  measurements_->Init_LevelMeters(0, {.ctrlLevelMeter_DC = lmMeasure[0], .ctrlLevelMeter_AC = lmMeasure[1]});
  measurements_->Init_LevelMeters(1, {.ctrlLevelMeter_DC = lmMeasure[2], .ctrlLevelMeter_AC = lmMeasure[3]});
  measurements_->Init_ImpedanceReadings({.labResistance = labImpReading[0],
                                         .labImpedance = labImpReading[1],
                                         .labPhase = labImpReading[2],
                                         .labSeriesCircuit = labImpReading[3]});
  measurements_->Init_Parameters({.txtMinIntTime = txtSetting[5],
                                  .txtMinIntCycles = txtSetting[6],
                                  .txtAveragingLength = txtSetting[7],
                                  .labIntTime = labState[2],
                                  .chkLowCurrentRange = chkMeters[4]});
  lineState_->Init({.imgLineState = imgLineState,
                    .imglstLineState = &imglstLineState,
                    .labLineState = labState[0],
                    .cmbAction = cmbSettings[0],
                    .txtIthreshold = txtSetting[8],
                    .txtIdelay = txtSetting[9],
                    .txtZthreshold = txtSetting[10],
                    .txtZdelay = txtSetting[11],
                    .txtBlindTime = txtSetting[12],
                    .labIthresholdUnits = labUnits[2]});
  generator_->Init({.labOperatingState = labState[1],
                    .txtFrequency = txtSetting[0],
                    .txtDcOffset = txtSetting[2],
                    .txtAcLevel = txtSetting[1],
                    .txtStartPhase = txtSetting[4],
                    .txtEndPhase = txtSetting[3],
                    .cmbLevelMode = cmbSettings[1],
                    .cmbWaveShape = cmbSettings[2],
                    .cmbTurnOffMode = cmbSettings[3],
                    .cmbCadance = cmbSettings[4],
                    .butStart = butRG[0],
                    .butStop = butRG[1],
                    .picWaveShape = picWaveShape});
  digitalIO_->Init({.cmbOutA = cmbSettings[5],
                    .cmbOutB = cmbSettings[6],
                    .cmbOutC = cmbSettings[7],
                    .cmbInAstart = cmbSettings[8],
                    .cmbInAstop = cmbSettings[9],
                    .labInA = labState[3],
                    .cmbInBstart = cmbSettings[10],
                    .cmbInBstop = cmbSettings[11],
                    .labInB = labState[4]});
  digitalIO_->Init_BNC({.cmbBncOut = cmbSettings[12],
                        .txtBncOutGain = txtSetting[13],
                        .labBncOutInfo = labBNCinfo[0],
                        .cmbBncIn = cmbSettings[13],
                        .txtBncInGain = txtSetting[14],
                        .labBncInInfo = labBNCinfo[1]});
  terminals_->Init(
      {.chkGround = chkConfig[0],
       .chkOpenPlus = chkConfig[1],
       .chkOpenNeg = chkConfig[2],
       .chkShort = chkConfig[3],
       .chkExternal = chkConfig[4],
       .chkReverse = chkConfig[5],
       .cmbFeedRes = cmbConfig[0],
       .imglstArray = {&imglstConfig[0], &imglstConfig[1], &imglstConfig[2], &imglstConfig[3], &imglst1616},
       .picConfig = picConfig,
       .labVmeas = labState[5],
       .labImeas = labState[6],
       .butGenerator = butRG[4]});
  capture_->Init({.butRunStop = butCapture[0],
                  .cmbMode = cmbCaptures[0],
                  .cmbSpan = cmbCaptures[1],
                  .txtPosition = txtSetting[15],
                  .cmbTriggers = cmbCaptures[3],
                  .labState = labCapStatus[0],
                  .cmbPolarity = cmbCaptures[2],
                  .txtLevel = txtSetting[16]});
  InitCaptureGraph();

  // Panel events the window passes on.
  connect(measurements_.get(), &clsMeasurements::CurrentRangeChange, this,
          [this](bool low) { lineState_->CurrentRangeChange(deviceId_, low); });
  connect(measurements_.get(), &clsMeasurements::Measurements, this,
          [this](double vdc, double vac, const QString &vu, double idc, double iac, const QString &iu) {
            terminals_->UpdateMeasurements(vdc, vac, vu, idc, iac, iu);
          });
  connect(generator_.get(), &clsGenerator::GeneratorStateChange, this,
          [this](bool active) { terminals_->UpdateGeneratorStatus(active); });
}

frmMain::UserOperation::UserOperation(frmMain &w) : w_(w) {
  ++w_.operationDepth_;
  ++w_.operationsStarted_;
  hold_ = std::make_unique<InstrumentSession::Hold>(w_.world_.session());
}

frmMain::UserOperation::~UserOperation() {
  hold_.reset();
  if (--w_.operationDepth_ == 0 && w_.deferredTick_) {
    auto show = std::move(w_.deferredTick_);
    w_.deferredTick_ = nullptr;
    show();
  }
}

void frmMain::SetUpdating(bool on) {
  if (on) {
    loadOperations_.push_back(std::make_unique<UserOperation>(*this));
    setUpdating(true);
  } else {
    setUpdating(false);
    if (!loadOperations_.empty()) {
      loadOperations_.pop_back();
    }
  }
}

void frmMain::WatchInstrumentWait() {
  // A whole tick normally takes well under half a second; past that the user
  // learns why the meters have stopped before wondering.
  constexpr std::int64_t kSlowAnswerMs = 500;
  const bool waiting = world_.session().jobRunningMs() > kSlowAnswerMs;
  if (waiting == showingWait_) {
    return;
  }
  showingWait_ = waiting;
  if (waiting) {
    statusBar()->showMessage(QStringLiteral("Waiting for the instrument to answer..."));
  } else {
    statusBar()->clearMessage();
  }
}

WindowPosition *frmMain::windowPosition(int index) {
  return index >= 0 && index <= 50 ? &windowPositions_[static_cast<std::size_t>(index)] : nullptr;
}

void frmMain::closeEvent(QCloseEvent *event) {
  Form_Unload();
  event->accept();
}

void frmMain::Form_Unload() {
  if (unloaded_) {
    return;
  }
  unloaded_ = true;
  timSystem_.stop();
  timWaitWatch_.stop();
  InstrumentSession &session = world_.session();
  // A tick waiting for a slow instrument ends at once instead of running out
  // its time-outs; what the user committed before still goes out.
  session.interrupt();
  {
    InstrumentSession::Hold hold(session);
    // Reboot the instrument so it is left in its power-up state; the result
    // does not matter (with no device open it fails quietly).
    ResetDevice(hold.api(), deviceId_, kResetReboot);
    CloseSecondaryWindows();
    // Unloading the transport closes every port.
    if (deviceId_ != 0) {
      hold.api().CloseDevice(deviceId_);
    }
  }
  // Nothing of this window may receive a result once it is gone.
  session.stop();
  ShutdownHelp();
  world_.bigLib().File_Dialog_SetCmControl(nullptr);
  emit Unloaded();
}

} // namespace kv
