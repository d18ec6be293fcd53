// The main window: six pages on a tab strip, the instrument panels bound to
// their controls, the editing protocol that routes the user's commits to the
// panels, the 200 ms refresh loop and the connection page. Its sources are
// split by concern: frmMain.cpp (loading, binding, shutdown),
// frmMain_Pages*.cpp (the pages and their layout), frmMain_Editing.cpp (the
// editing protocol), frmMain_Routing.cpp (which panel action each control
// runs, and the meter check boxes), frmMain_Refresh.cpp (the refresh loop),
// frmMain_Connection.cpp (connection management), frmMain_Menus.cpp (menus
// and the hidden service access).
#pragma once

#include "app/diagnostics/DebugHost.h"
#include "app/protocol/InstrumentSession.h"
#include "app/panels/ImageList.h"
#include "app/panels/PanelControls.h"
#include "app/settings/SettingsFile.h"
#include "app/shell/AppInfo.h"
#include "app/shell/DeviceInfo.h"
#include "app/trend/TrendLog.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QUrl;
class QMenu;
class QTextEdit;

namespace kv {

class AppWorld;
class BigLibMessageBox;
struct AsyncResponseRead;
struct ConnectionStatusRead;
struct TickRead;
struct TickRequest;
class CadenceLibrary;
class FileDialogControl;
class SettingsFileMenu;
struct CadenceListState;
class clsCadence;
class frmCadenceEditor;
class clsCapture;
class clsCaptureGraph;
class clsDigitalIO;
class clsGenerator;
class clsLineState;
class clsMeasurements;
class clsTerminals;
class frmSplash;
class frmTrend;
class kvCheckBox;
class kvFrame;
class kvHotTrack;
class kvScrollBar;
class kvTabStrip;

// The refresh loop's record; all members zero at creation.
struct RefreshState {
  std::int32_t CycleTime = 0;
  std::int32_t FaultPollTime = 0;
  bool ShownConnected = false;
  std::int32_t ShownErrorCount = 0;
  bool WasConnected = false;
};

// A saved window placement.
struct WindowPosition {
  int State = 0; // 0 normal, 1 minimised, 2 maximised
  int Left = 0;
  int Top = 0;
  int Height = 0;
  int Width = 0;
};

class frmMain : public QMainWindow, public DebugHost, public SettingsFileHost {
  Q_OBJECT
public:
  static constexpr int kTimerInterval = 200;
  static constexpr int kPageCount = 6;

  frmMain(AppWorld &world, AppInfo &appInfo, QWidget *parent = nullptr);
  ~frmMain() override;

  // Connects per the start-up rules and starts the refresh loop.
  void Startup(const std::string &IniFilePath);

  bool Prop_IsExpandMeasResolution() const override { return expandMeasResolution_; }
  void setProp_IsExpandMeasResolution(bool on) override { expandMeasResolution_ = on; }
  // The open debug window, or null.
  QWidget *debugWindow() const { return debugWindow_; }

  // ---- refresh loop
  // Posts a tick to the instrument session, unless one is still in flight or
  // a user operation holds the instrument; TickDone follows once it is shown.
  void timSystem_Timer();
  // Reads and shows the connection status at once (holding the session).
  bool UpdateConnectionStatus(bool force);
  // Processes events until every job posted so far has run and what it read
  // has been shown (tests and automation); false after limitMs.
  bool Settle(int limitMs = 10000);
  // True while a tick has been posted and not yet shown.
  bool TickInFlight() const { return tickInFlight_; }

  // ---- connection management
  int FillPortList();
  // Says on the Connection page why serial devices present are missing from the list.
  void ExplainDeniedPorts();
  void ConnectToPort(const std::string &portText);
  // Fills the device information box: the device's details, or why there are none.
  void ShowDeviceInfo(bool opened);
  void Disconnect();
  void PrintDeviceInfoLine(const QString &label, const QString &value);
  void UpdateSplashInfo();
  void ApplyMeterOptions();
  void UpdateCadenceButtons(int selectedEntry);

  // ---- menus
  void RestoreDefaultSettings();
  // The update window's "Update Firmware..." (frmMain_Firmware.cpp).
  void PerformFirmwareUpdate(bool &accepted);
  void ShowPage(int tab); // 1-based tab number

  // ---- state the tests and the other windows read
  std::int32_t DeviceID() const { return deviceId_; }
  std::int32_t ErrorCount() const { return errorCount_; }
  // Controls are being filled by the program, not typed by the user. A count,
  // so nothing nested can lower it for an outer filler.
  bool Updating() const { return updating_ > 0; }
  void setUpdating(bool on) { updating_ = on ? updating_ + 1 : std::max(updating_ - 1, 0); }
  const QString &TypedKeys() const { return typedKeys_; }
  const RefreshState &refreshState() const { return refresh_; }
  const DeviceInfo &deviceInfo() const { return deviceInfo_; }
  const std::string &IniFilePath() const { return iniFilePath_; }
  AppInfo &appInfo() { return appInfo_; }
  AppWorld &world() { return world_; }
  QTimer &timSystem() { return timSystem_; }
  // Window position `index` (0 to 50); null outside that range.
  WindowPosition *windowPosition(int index);
  // The lines of the device information panel, for tests and screen readers.
  QStringList deviceInfoLines() const;

  clsMeasurements &measurements() { return *measurements_; }
  clsLineState &lineState() { return *lineState_; }
  clsGenerator &generator() { return *generator_; }
  clsDigitalIO &digitalIO() { return *digitalIO_; }
  clsTerminals &terminals() { return *terminals_; }
  clsCapture &capture() { return *capture_; }
  clsCaptureGraph &captureGraph() { return *captureGraph_; }

  // ---- controls, by their documented names and indices
  kvTabStrip *tabMain = nullptr;
  std::array<QWidget *, kPageCount> picTab{};
  std::array<SettingBox *, 17> txtSetting{};
  std::array<kvHotTrack *, 17> htSetting{};
  std::array<kvComboBox *, 14> cmbSettings{};
  std::array<kvComboBox *, 1> cmbConfig{};
  std::array<kvComboBox *, 4> cmbCaptures{};
  std::array<kvLabel *, 7> labState{};
  std::array<kvLabel *, 3> labUnits{};
  std::array<kvLabel *, 2> labBNCinfo{};
  std::array<kvLabel *, 1> labCapStatus{};
  std::array<kvCheckBox *, 6> chkMeters{};
  std::array<kvCheckBox *, 6> chkConfig{};
  std::array<kvCommandButton *, 6> butRG{};
  std::array<kvCommandButton *, 2> butMeters{};
  std::array<kvCommandButton *, 1> butCapture{};
  std::array<kvLevelMeter *, 4> lmMeasure{};
  std::array<kvLabel *, 4> labImpReading{};
  std::array<kvScrollBar *, 2> scrCapture{};
  kvImage *imgLineState = nullptr;
  PictureBox *picWaveShape = nullptr;
  PictureBox *picConfig = nullptr;
  QWidget *picCapture = nullptr;
  PictureBox *picDeviceInfo = nullptr;
  QTextEdit *rtbErrors = nullptr;
  kvComboBox *cmbConnection = nullptr;
  kvLabel *labConnectionStatus = nullptr;
  kvLabel *labPortPermissions = nullptr;
  kvCommandButton *butConnection = nullptr;
  ImageList imglstLineState;
  std::array<ImageList, 4> imglstConfig;
  ImageList imglst1616;

  QAction *mnuOpen = nullptr;
  QAction *mnuSave = nullptr;
  QAction *mnuRestoreDefaults = nullptr;
  QAction *mnuExit = nullptr;
  std::array<QAction *, 5> mnuView{};
  std::array<QAction *, 3> mnuHelpDocument{};
  QAction *mnuTechSupport = nullptr;
  QAction *mnuCheckUpdates = nullptr;
  QAction *mnuAbout = nullptr;
  QAction *mnuTrend = nullptr;

signals:
  // A refresh tick has run to its end (for tests and automation).
  void TickDone();
  // The main window has unloaded (shutdown done); the program ends.
  void Unloaded();

protected:
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  // loading (frmMain.cpp)
  void Form_Load();
  void BindPanels();
  void InitCaptureGraph();
  QWidget *CreateCapturePicture(QWidget *page);
  void ProcessCaptureBlock(const std::vector<std::uint8_t> &bytes);
  void Form_Unload();
  void CloseSecondaryWindows();
  void ShutdownHelp();

  // the cadence list (frmMain_Cadences.cpp)
  void CreateDefaultCadences();
  void PlaceCadenceEditorFirstTime();
  void NewCadence();
  void EditSelectedCadence();
  void DeleteSelectedCadence();

  // pages (frmMain_Pages*.cpp)
  void BuildPages();
  QWidget *BuildGeneralPage();
  QWidget *BuildMeterFrame(QWidget *page, int which, const QString &caption);
  QWidget *BuildImpedanceFrame(QWidget *page);
  QWidget *BuildLineStateFrame(QWidget *page);
  QWidget *BuildTerminalPage();
  QWidget *BuildSettingsPage();
  QWidget *BuildInputOutputPage();
  QWidget *BuildCapturePage();
  QWidget *BuildConnectionPage();
  QWidget *BuildGeneratorFrame(QWidget *page);
  kvCommandButton *MakeButton(int index, QWidget *parent, const QString &text, const QString &hint);
  SettingBox *MakeSettingBox(int index, QWidget *parent, const QString &label, const QString &hint);
  kvComboBox *MakeCombo(const QString &array, int index, QWidget *parent, const QString &label,
                        const QString &hint);
  void LayoutPages();
  void MakeImageLists();

  // editing protocol (frmMain_Editing.cpp)
  void ConnectEditing();
  void MarkBoxEdited(int index);
  void CommitBox(int index);
  bool FilterBoxKey(int index, QKeyEvent *event);
  bool FilterTabStripEvent(QEvent *event);
  void OnTypedEnter();

  // routing (frmMain_Routing.cpp): which panel action each control runs.
  // listIndex: the list's new selection (lists only).
  using ControlAction = std::function<void(int listIndex)>;
  struct ControlRoute {
    QObject *control;
    ControlAction action; // none for a control with no action of its own
  };
  std::vector<ControlRoute> ControlRoutes();
  // Connects the buttons' and check boxes' clicks to their routes.
  void ConnectRoutes();
  void Route(const QObject *control, int listIndex);
  void chkMeters_Click(int index);
  void ApplyMeterBox(int index);
  // Restoring the defaults clears the meter boxes that stand for instrument defaults.
  void ClearMeterBoxesForDefaults();
  std::vector<ControlRoute> routes_;

  // menus (frmMain_Menus.cpp)
  void BuildMenus();
  void ShowAbout();
  void ShowTechSupport();
  void CheckForUpdates();
  void OpenDebugWindow();
  void DebugWindowDeviceChanged();
  void AddViewMenuExtras(QMenu *view);
  void OpenSettingsFile();
  void SaveSettingsFile();
  void InitSettingsFiles();

  // connection (frmMain_Connection.cpp)
  void butConnection_Click();
  void cmbConnection_BeforeDropDown(bool &cancel);
  void ShowSplash(bool modal);
  void PaintDeviceInfo(QPainter &painter, const QSize &size);

  // refresh (frmMain_Refresh.cpp)
  void AppendError(const QString &heading, const QString &detail);
  void ShowTick(const TickRequest &request, TickRead &read);
  bool ShowConnectionStatus(const ConnectionStatusRead &read, bool force);
  void ShowAsyncResponses(const std::vector<AsyncResponseRead> &responses);
  // Tells on the status line when the instrument keeps a transaction waiting.
  void WatchInstrumentWait();

  class UpdatingScope {
  public:
    explicit UpdatingScope(frmMain &w) : w_(w) { w_.setUpdating(true); }
    ~UpdatingScope() { w_.setUpdating(false); }
    UpdatingScope(const UpdatingScope &) = delete;
    UpdatingScope &operator=(const UpdatingScope &) = delete;

  private:
    frmMain &w_;
  };

public:
  // A user operation (settings load, firmware update, restore defaults,
  // connecting): holds the instrument session for its whole length, so no
  // tick runs under it, not even while it shows a modal box.
  class UserOperation {
  public:
    explicit UserOperation(frmMain &w);
    ~UserOperation();
    UserOperation(const UserOperation &) = delete;
    UserOperation &operator=(const UserOperation &) = delete;
    ApiSystem &api() { return hold_->api(); }

  private:
    frmMain &w_;
    std::unique_ptr<InstrumentSession::Hold> hold_;
  };

private:

  BigLibMessageBox &messageBox();

  AppWorld &world_;
  AppInfo &appInfo_;
  std::string iniFilePath_;

  // ---- settings files (frmMain_Settings.cpp)
public:
  SettingsFileInformation Information() override;
  void SaveBlock(SettingsFileBlock block, SettingsBlockOut &out) override;
  bool MeterCheckBox(int index) override;
  CadenceLibrary &Cadences() override;
  // A load's blocks are a user operation: no tick runs under them.
  void SetUpdating(bool on) override;
  void LoadBlock(SettingsFileBlock block, const SettingsBlockIn &in) override;
  void SetMeterCheckBox(int index, bool value) override;
  std::string Title() override { return appInfo_.Title; }
  std::string SettingsFilePath() override { return appInfo_.SettingsFilePath; }
  void SetSettingsFilePath(const std::string &path) override { appInfo_.SettingsFilePath = path; }
  void SetCaption(const std::string &caption) override;
  SettingsFileMenu &settingsFileMenu() { return *settingsMenu_; }

private:
  std::unique_ptr<SettingsFileMenu> settingsMenu_;
  std::unique_ptr<FileDialogControl> fileDialogControl_;

  std::int32_t deviceId_ = 0;
  std::int32_t errorCount_ = 0;
  int updating_ = 0;
  bool tickInFlight_ = false;
  int operationDepth_ = 0;
  std::uint64_t operationsStarted_ = 0;
  std::function<void()> deferredTick_;
  // The operation a settings load's blocks run in (SetUpdating).
  std::vector<std::unique_ptr<UserOperation>> loadOperations_;
  QTimer timWaitWatch_;
  bool showingWait_ = false;
  QString typedKeys_;
  bool expandMeasResolution_ = false;
  bool unloaded_ = false;
  RefreshState refresh_;
  DeviceInfo deviceInfo_;
  std::array<WindowPosition, 51> windowPositions_{};
  QTimer timSystem_;

  struct InfoLine {
    QString label;
    QString value;
    double top = 0; // in text heights from the top
  };
  std::vector<InfoLine> infoLines_;
  double infoCursor_ = 0;

  // ---- the cadence list and its editor (frmMain_Cadences.cpp)
public:
  CadenceLibrary &cadenceLibrary();
  // The open cadence editor, or null.
  frmCadenceEditor *cadenceEditor() const;
  // Closes an open cadence editor (its placement is kept as window position 1).
  void CloseCadenceEditor() override;

private:
  void EnsureCadenceList();
  void OpenCadenceEditor(const std::shared_ptr<clsCadence> &cadence);
  void EditorAccept(const std::shared_ptr<clsCadence> &oCadence);
  void EditorClose();
  // The library, its binding to the list and the open editor; freed by a
  // function of frmMain_Cadences.cpp, so this header needs none of their types.
  std::unique_ptr<CadenceListState, void (*)(CadenceListState *)> cadenceList_{nullptr, nullptr};


  std::unique_ptr<clsMeasurements> measurements_;
  std::unique_ptr<clsLineState> lineState_;
  std::unique_ptr<clsGenerator> generator_;
  std::unique_ptr<clsDigitalIO> digitalIO_;
  std::unique_ptr<clsTerminals> terminals_;
  std::unique_ptr<clsCapture> capture_;

  // ---- the capture graph (frmMain_Capture.cpp)
  std::unique_ptr<clsCaptureGraph> captureGraph_;

  std::function<bool(const QUrl &)> urlOpener_;
  QPointer<frmSplash> splash_;
  QPointer<QWidget> debugWindow_;

  // ---- secondary windows: debug, help, update check, trend (frmMain_Windows.cpp)
public:
  // The trend of the readings the refresh loop takes, and its window (null
  // until first opened).
  TrendLog &trendLog() { return trendLog_; }
  frmTrend *trendWindow() const;
  void OpenTrendWindow();

private:
  void StartTrend();
  TrendLog trendLog_;
  QPointer<frmTrend> trendWindow_;
};

} // namespace kv
