// The File menu's settings files: the main window's side of saving and
// loading, which hands each block to its panel and sends what a load set.
#include "app/shell/frmMain.h"

#include "app/cadence/CadenceLibrary.h"
#include "app/panels/clsCapture.h"
#include "app/panels/clsDigitalIO.h"
#include "app/panels/clsGenerator.h"
#include "app/panels/clsLineState.h"
#include "app/panels/clsMeasurements.h"
#include "app/panels/clsTerminals.h"
#include "app/shell/AppWorld.h"
#include "app/shell/SettingsFileMenu.h"
#include "app/utility/ui/qtBigLibAdapters.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <QCoreApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace kv {

void frmMain::OpenSettingsFile() { settingsFileMenu().OpenSettingsFile(); }
void frmMain::SaveSettingsFile() { settingsFileMenu().SaveSettingsFile(); }

// Gathers the device facts held in deviceInfo_ and every paragraph of the Errors box, one line
// each, in the instrument's encoding. An empty document still has one empty block, so the isEmpty
// test keeps a clear box from giving a single blank line.
SettingsFileInformation frmMain::Information() {
  SettingsFileInformation info;
  info.AppPath = fileNameBytes(QCoreApplication::applicationDirPath());
  info.Connected = deviceInfo_.Connected;
  info.PortName = deviceInfo_.PortName;
  info.PortSettings = deviceInfo_.PortSettings;
  info.Description = deviceInfo_.Description;
  info.SerialNumber = deviceInfo_.SerialNumber;
  info.ProductIdentifier = deviceInfo_.ProductIdentifier;
  info.UnitIdentifier = deviceInfo_.UnitIdentifier;
  info.CommSysVersion = deviceInfo_.CommSysVersion;
  info.FirmwareVersion = deviceInfo_.FirmwareVersion;
  info.HardwareVersion = deviceInfo_.HardwareVersion;
  info.BirthDate = deviceInfo_.BirthDate;
  info.LastCalibrated = deviceInfo_.LastCalibrated;
  for (QTextBlock b = rtbErrors->document()->begin(); b.isValid(); b = b.next()) {
    if (!rtbErrors->document()->isEmpty()) {
      info.ErrorLines.push_back(instrumentBytes(b.text()));
    }
  }
  return info;
}

// Each block kind goes to its own panel's File_Save. Any other kind writes nothing to out.
void frmMain::SaveBlock(SettingsFileBlock block, SettingsBlockOut &out) {
  switch (block) {
  case SettingsFileBlock::Generator:
    generator_->File_Save(out);
    break;
  case SettingsFileBlock::Terminals:
    terminals_->File_Save(out);
    break;
  case SettingsFileBlock::LineState:
    lineState_->File_Save(out);
    break;
  case SettingsFileBlock::Measure:
    measurements_->File_Save(out);
    break;
  case SettingsFileBlock::DIO:
    digitalIO_->File_Save(out);
    break;
  case SettingsFileBlock::Capture:
    capture_->File_Save(out);
    break;
  default:
    break;
  }
}

// An index outside chkMeters reads as unchecked: with six boxes, index 6 or -1 gives false.
bool frmMain::MeterCheckBox(int index) {
  return index >= 0 && index < static_cast<int>(chkMeters.size()) &&
         chkMeters[static_cast<std::size_t>(index)]->Checked();
}

CadenceLibrary &frmMain::Cadences() { return cadenceLibrary(); }

// The panels get deviceId_ so that what a block sets reaches the connected instrument. A kind with
// no panel is ignored.
void frmMain::LoadBlock(SettingsFileBlock block, const SettingsBlockIn &in) {
  // Each panel's File_Load reads its keys and sends what the block set.
  switch (block) {
  case SettingsFileBlock::Generator:
    generator_->File_Load(deviceId_, in);
    break;
  case SettingsFileBlock::Terminals:
    terminals_->File_Load(deviceId_, in);
    break;
  case SettingsFileBlock::LineState:
    lineState_->File_Load(deviceId_, in);
    break;
  case SettingsFileBlock::Measure:
    measurements_->File_Load(deviceId_, in);
    break;
  case SettingsFileBlock::DIO:
    digitalIO_->File_Load(deviceId_, in);
    break;
  case SettingsFileBlock::Capture:
    capture_->File_Load(deviceId_, in);
    break;
  default:
    break;
  }
}

// The box is set first, then chkMeters_Click applies it the way a click would. For index 4, the
// low current range, this also restarts the current meter's minimum and maximum. An out-of-range
// index changes nothing.
void frmMain::SetMeterCheckBox(int index, bool value) {
  if (index < 0 || index >= static_cast<int>(chkMeters.size())) {
    return;
  }
  chkMeters[static_cast<std::size_t>(index)]->setChecked(value);
  chkMeters_Click(index);
}

// The caption carries the settings file's name: it is in the file system's encoding.
void frmMain::SetCaption(const std::string &caption) { setWindowTitle(fileNameText(caption)); }

// The dialog control is handed to the library before the menu is built on that same library and
// this window. Both objects belong to the window.
void frmMain::InitSettingsFiles() {
  fileDialogControl_ = std::make_unique<QtFileDialogControl>(this, QStringLiteral("dlgSettingsFile"));
  world_.bigLib().File_Dialog_SetCmControl(fileDialogControl_.get());
  settingsMenu_ = std::make_unique<SettingsFileMenu>(world_.bigLib(), *this, this);
}

} // namespace kv
