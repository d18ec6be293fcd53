// The settings file: a complete instrument set-up in one text file. Line 1
// identifies the program and format, "!" lines describe where the set-up came
// from, then eight blocks follow, each a header, key lines and "*END". The
// main window writes and reads the frame and its own two blocks (cadences,
// meter display); the panels write and read their key lines through
// SettingsFileHost, which the main window implements.
#pragma once

#include "app/registers/RegisterDate.h"
#include "app/settings/SettingsBlock.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class CadenceLibrary;

// The blocks in the order they are written.
enum class SettingsFileBlock { Cadence, Generator, Terminals, LineState, Measure, DIO, Display, Capture };

inline constexpr std::array<SettingsFileBlock, 8> kSettingsFileBlocks = {
    SettingsFileBlock::Cadence, SettingsFileBlock::Generator, SettingsFileBlock::Terminals,
    SettingsFileBlock::LineState, SettingsFileBlock::Measure,  SettingsFileBlock::DIO,
    SettingsFileBlock::Display, SettingsFileBlock::Capture};

// "*CADENCE", "*GENERATOR", …
const char *SettingsFileBlockHeader(SettingsFileBlock block);

// The meter check boxes (chkMeters) behind the "*DISPLAY" keys, in key order:
// VMINMAX 0, VAVE 1, IMINMAX 2, IAVE 3, ZAVE 5.
struct SettingsDisplayKey {
  const char *Key;
  int MeterCheckBox;
};
inline constexpr std::array<SettingsDisplayKey, 5> kSettingsDisplayKeys = {
    {{"VMINMAX", 0}, {"VAVE", 1}, {"IMINMAX", 2}, {"IAVE", 3}, {"ZAVE", 5}}};

// What the "!" lines record: the program's folder, the serial link and the
// connected instrument (empty texts, identifier 0 and the placeholder dates
// of a failed read when none is connected), and the Errors box.
struct SettingsFileInformation {
  std::string AppPath;
  bool Connected = false;
  std::string PortName;
  std::string PortSettings;
  std::string Description;
  std::string SerialNumber;
  std::int32_t ProductIdentifier = 0;
  std::string UnitIdentifier;
  std::string CommSysVersion;
  std::string FirmwareVersion;
  std::string HardwareVersion;
  RegisterDate BirthDate = RegisterDate::fallback();
  RegisterDate LastCalibrated = RegisterDate::fallback();
  // One entry per line of the Errors box.
  std::vector<std::string> ErrorLines;
};

// The main window's side of saving and loading. Every call comes on the
// user-interface thread, in file order. A member may throw std::exception:
// the operation then stops and the exception's text is shown as the cause.
class SettingsFileHost {
public:
  virtual ~SettingsFileHost() = default;

  // ---- saving
  virtual SettingsFileInformation Information() = 0;
  // The key lines of one panel block, in the panel's key order: Generator
  // (clsGenerator), Terminals (clsTerminals), LineState (clsLineState),
  // Measure (clsMeasurements), DIO (clsDigitalIO), Capture (clsCapture).
  // Never called for Cadence and Display, which the file writes itself.
  virtual void SaveBlock(SettingsFileBlock block, SettingsBlockOut &out) = 0;
  // The state of meter check box `index` (chkMeters).
  virtual bool MeterCheckBox(int index) = 0;

  // ---- loading
  // The cadence library, reset and refilled by a "*CADENCE" block.
  virtual CadenceLibrary &Cadences() = 0;
  // The window's Updating flag: set once the file is known to be a settings
  // file, cleared when the load ends however it ends.
  virtual void SetUpdating(bool on) = 0;
  // One panel block read to its "*END": the panel loads its keys, then what
  // the block set is sent to the instrument, in this order:
  //   Generator: clsGenerator File_Load; the generator is turned off; then
  //     frequency and level, start and end phase, and wave shape are sent.
  //   Terminals: clsTerminals File_Load; its generator-status input is set
  //     to not active; then the feed resistance and the switches are sent.
  //   LineState: clsLineState File_Load, which sends its parameters; then the
  //     off-hook action selected in its list is sent as the list's own change does.
  //   Measure: clsMeasurements File_Load, which sends its parameters; then the
  //     current range is applied from the low-current-range check box.
  //   DIO: clsDigitalIO File_Load; then the digital outputs, the input A edges,
  //     the input B edges, the BNC modes and the BNC gains are sent.
  //   Capture: clsCapture File_Load; then its parameters and its trigger
  //     parameters are sent.
  virtual void LoadBlock(SettingsFileBlock block, const SettingsBlockIn &in) = 0;
  // Sets meter check box `index` and runs its click action.
  virtual void SetMeterCheckBox(int index, bool value) = 0;

  // ---- around the menu operations
  // Closes an open cadence editor window (before a file is read).
  virtual void CloseCadenceEditor() = 0;
  // AppInfo.Title, the window's caption as loaded.
  virtual std::string Title() = 0;
  // AppInfo.SettingsFilePath.
  virtual std::string SettingsFilePath() = 0;
  virtual void SetSettingsFilePath(const std::string &path) = 0;
  virtual void SetCaption(const std::string &caption) = 0;
};

// Local date and time of saving.
struct SettingsFileTime {
  int Year = 2000;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  static SettingsFileTime now();
};

// What line 1 names: the program (the running executable's name without
// folder and extension) and its version, major.minor.revision.
struct SettingsFileProgram {
  std::string Name = "Kv5220Ctl";
  std::string Version;
};

inline constexpr int kSettingsFileFormatVersion = 2;

// Far beyond any set-up a person builds (a few kilobytes); keeps a wrong or
// damaged file from being read into memory whole.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = 8u * 1024u * 1024u;

// Limits of the cadence block. Every cadence line joins the sorted cadence
// list (a cost that grows with the square of their number) and, as the list
// selects it, is compiled and sent to the instrument; a damaged or made-up
// file with tens of thousands would freeze the window for minutes.
// Hand-made libraries hold dozens. A library that a load leaves behind holds
// at most kMaxSettingsFileCadences, so the file it saves loads again.
inline constexpr int kMaxSettingsFileCadences = 1000;
inline constexpr int kMaxSettingsFileCadenceLines = 2 * kMaxSettingsFileCadences;

// The outcome of a save or a load: the cause of a failure, empty on success.
struct SettingsFileOutcome {
  std::string Failure;
  bool ok() const { return Failure.empty(); }
};

// Failures inside the settings file code and its host, with the text shown
// after "Unable to … the settings." two line breaks further down.
class SettingsFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// ---- writing

// The information lines' print zones: each value after the first starts at
// the next multiple of 14 columns, at least one blank after the one before.
void AppendPrintZone(std::string &line, std::string_view value);

// The whole file as written, lines ended by CR LF.
std::string ComposeSettingsFile(SettingsFileHost &host, const SettingsFileProgram &program,
                                const SettingsFileTime &time);

// Composes the file and puts it in place of `path` only once it is complete,
// so a failure leaves an existing file as it was.
SettingsFileOutcome SaveSettingsFile(const std::string &path, SettingsFileHost &host,
                                     const SettingsFileProgram &program, const SettingsFileTime &time);

// ---- reading

// Reads the file at `path` and applies it block by block through the host.
// Blocks before a failure stay applied.
SettingsFileOutcome LoadSettingsFile(const std::string &path, SettingsFileHost &host,
                                     std::string_view programName);

// The same from a stream; `fileName` names the file in messages.
SettingsFileOutcome LoadSettingsStream(std::istream &in, const std::string &fileName, SettingsFileHost &host,
                                       std::string_view programName);

} // namespace kv
