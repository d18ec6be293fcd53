// The hidden service window for the maker's technicians: calibration items,
// test errors and faults, raw commands, the live communication log, and direct
// access to the BNC ports, the high-voltage supply and the waveform capture.
// Modeless; it works on the device ID the main window gives it and sends its
// commands through the register accessors, ignoring their results unless a
// view shows them.
//
// The window deletes itself when it closes (by the user or by UnloadMe), and
// raises Unloading first; the main window keeps it in a QPointer and forgets
// it on Unloading.
#pragma once

#include "app/diagnostics/DebugHost.h"
#include "app/diagnostics/modLogger.h"
#include "app/protocol/InstrumentSession.h"
#include "app/protocol/modApiSystem.h"
#include "app/utility/BigLibMessageBox.h"

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace kv {

class kvListBox;

class frmDebug : public QWidget {
  Q_OBJECT
public:
  // The views of the list at the left, in order.
  enum View : int { ViewGeneral, ViewItems, ViewCommunication, ViewBnc, ViewSupply, ViewCaptures, ViewCount };

  static constexpr int kLogLines = 500;
  static constexpr int kLogIntervalMs = 100;
  static constexpr int kReadingsIntervalMs = 500;
  static constexpr int kItemValueTypedMax = 12;
  static constexpr int kDirectAnswerWaitMs = 200;
  // Items 1000 upward are read until the first failure; an instrument that
  // answers every number must not keep the window reading forever.
  static constexpr std::int32_t kFirstHighItem = 1000;
  static constexpr std::int32_t kLastHighItem = 1999;

  // `messages` shows the window's message boxes; null gives real boxes.
  frmDebug(ApiSystem &api, CommLog &log, BigLibMessageBox *messages = nullptr, QWidget *parent = nullptr);
  // The session that owns the connection while the main window is up: every
  // read and write of this window then holds it, between two of its jobs.
  void setSession(InstrumentSession *session) { session_ = session; }
  ~frmDebug() override;

  // Keeps the main window and the device ID, and sets "Increase Measurement
  // Display Resolution" from the main window's Prop_IsExpandMeasResolution.
  // The main window must outlive the debug window or call UnloadMe first.
  void Init(DebugHost *mainWindow, std::int32_t deviceId);
  // Drops the main window, raises Unloading and closes (and so deletes) the window.
  void UnloadMe();

  std::int32_t DeviceID() const { return deviceId_; }
  int currentView() const { return currentView_; }

  // The timer ticks, public so tests drive them without waiting.
  void timLog_Timer();
  void timBnc_Timer();
  void timCaptures_Timer();

signals:
  // Raised once, when the window goes (UnloadMe or the user closing it).
  void Unloading();

protected:
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Construction, one view each (frmDebug.cpp and the view sources).
  void buildGeneral(QGroupBox *frame);
  void buildItems(QGroupBox *frame);
  void buildCommunication(QGroupBox *frame);
  void buildBnc(QGroupBox *frame);
  void buildSupply(QGroupBox *frame);
  void buildCaptures(QGroupBox *frame);
  void showView(int index);
  void syncTimers();
  void layoutViews();
  void message(MsgBoxIcon icon, const std::string &text);

  // General view.
  void cmdGeneral_Click(int index);
  void chkExpandRes_Click(bool checked);
  void cmdPostError_Click();
  void cmdPostFault_Click();
  void sendDirectCommand();
  void appendDirectAnswer(const std::string &text);

  // Device Items view.
  void cmdReadItems_Click();
  void cmdSetDefaults_Click();
  void cmdSaveEeprom_Click();
  void lstItems_Click();
  void cmdSetItemValue_Click();
  void readItems();
  void setItemValueEnabled(bool enabled);
  void itemValueEdited(const QString &text);

  // Communication view.
  void cmdFreeze_Click();
  void cmdCopy_Click();

  // BNC, supply and captures views.
  void cmbBnc_Click(int index, int mode);
  void txtBncGain_Enter(int index);
  void cmdSupply_Click(int index);
  void txtCapture_Enter(int index);
  void cmdCapSetMode_Click();
  void cmdCapDownload_Click();
  void setCaptureBoxEditing(int index, bool editing);
  void fillCaptureBox(int index, const std::string &text);

  struct SessionHold {
    std::unique_ptr<InstrumentSession::Hold> hold;
  };
  SessionHold holdSession() {
    return {session_ != nullptr ? std::make_unique<InstrumentSession::Hold>(*session_) : nullptr};
  }

  ApiSystem &api_;
  InstrumentSession *session_ = nullptr;
  CommLog &log_;
  std::unique_ptr<BigLibMessageBox> ownMessages_;
  BigLibMessageBox *messages_ = nullptr;
  DebugHost *host_ = nullptr;
  std::int32_t deviceId_ = 0;
  int currentView_ = -1;
  bool unloaded_ = false;
  bool frozen_ = false;
  std::int32_t selectedItem_ = 0;
  QString itemValueAccepted_;

  QTimer timLog_;
  QTimer timBnc_;
  QTimer timCaptures_;

  QListWidget *lstViews_ = nullptr;
  std::array<QGroupBox *, ViewCount> fraView_{};

  // General.
  std::array<QPushButton *, 3> cmdGeneral_{}; // Reset Settings, Reboot Device, firmware update
  QCheckBox *chkExpandRes_ = nullptr;
  QGroupBox *fraPostError_ = nullptr;
  std::array<QLineEdit *, 4> txtPostError_{}; // Error Type, Bit Flags, Error Code, Message
  QCheckBox *chkCritical_ = nullptr;
  QPushButton *cmdPostError_ = nullptr;
  QGroupBox *fraFault_ = nullptr;
  std::array<QLineEdit *, 2> txtFault_{}; // Fault code, Fault message
  QPushButton *cmdPostFault_ = nullptr;
  QGroupBox *fraDirect_ = nullptr;
  QLineEdit *txtCommand_ = nullptr;
  QPlainTextEdit *txtResponse_ = nullptr;

  // Device Items.
  QPushButton *cmdReadItems_ = nullptr;
  QPushButton *cmdSetDefaults_ = nullptr;
  QPushButton *cmdSaveEeprom_ = nullptr;
  QListWidget *lstItems_ = nullptr;
  QLabel *labItemValue_ = nullptr;
  QLineEdit *txtItemValue_ = nullptr;
  QPushButton *cmdSetItemValue_ = nullptr;

  // Communication.
  QPushButton *cmdFreeze_ = nullptr;
  QPushButton *cmdCopy_ = nullptr;
  kvListBox *lstLog_ = nullptr;

  // BNC I/O: index 0 the output, 1 the input.
  std::array<QComboBox *, 2> cmbBnc_{};
  std::array<QLineEdit *, 2> txtBncGain_{};
  QLabel *labBncVoltage_ = nullptr;

  // High-voltage supply: on, off, force low, force high.
  std::array<QPushButton *, 4> cmdSupply_{};

  // Captures: sample rate, buffers, download mode, run mode, trigger source,
  // trigger time, capture number.
  static constexpr int kCapSampleRate = 0, kCapBuffers = 1, kCapDownloadMode = 2, kCapRunMode = 3,
                       kCapTrigSource = 4, kCapTrigTime = 5, kCapNumber = 6, kCapBoxes = 7;
  std::array<QLineEdit *, kCapBoxes> txtCapture_{};
  std::array<bool, kCapBoxes> capEditing_{};
  // Read-outs: capture length, capture number, status.
  std::array<QLabel *, 3> labCapture_{};
  QPushButton *cmdCapSetMode_ = nullptr;
  QPushButton *cmdCapDownload_ = nullptr;
  QPlainTextEdit *txtCapData_ = nullptr;
};

} // namespace kv
