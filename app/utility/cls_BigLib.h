// The general utility library object: one instance for the whole program.
// This holds the members the program relies on: number and text conversions
// (Cnv_, Str_), INI access (Ini_), file names, folders and dialogs (File_), and
// error reporting and tracing (Doh_). Members that keep no state are static.
#pragma once

#include "app/utility/BigLibMessageBox.h"
#include "app/utility/FileDialogControl.h"
#include "app/utility/KnownFolders.h"
#include "app/utility/kvClock.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <variant>

namespace kv {

// A value of any of the kinds Cnv_Dbl knows. Integer kinds (bytes, 16/32/64-bit,
// currency in whole units) travel as int64, floats as double, booleans as bool;
// monostate stands for every other kind (empty, objects).
using BigLibVariant = std::variant<std::monostate, bool, std::int64_t, double, std::string>;

// Message types of Doh_Log.
enum DohType : std::int32_t {
  DohTrace = -1,
  DohAdvisory = 0,
  DohUnexpected = 1,
  DohUserAlert = 2,
  DohTerminal = 3,
};

// "Error:  cls_BigLib.<routine>(<detail>):  <description> [<number>]": the
// message library routines log their failures with.
std::string FormatLibraryError(std::string_view routine, std::string_view detail,
                               std::string_view description, int number);

class cls_BigLib {
public:
  // No type reaches this, so nothing ever asks "Continue with program?" until
  // Doh_Init sets a threshold: the library's own failures (type 1) are recorded
  // without stopping the user, and the terminal box still offers to end.
  static constexpr std::int32_t kBreakNever = std::numeric_limits<std::int32_t>::max();
  static constexpr std::int32_t kDefaultAlertThreshold = DohTerminal;

  explicit cls_BigLib(const Clock &clock = SystemClock::instance());

  // Platform services; none of them is owned. Without a message box nothing is
  // shown and every question is answered "go on"; without known folders every
  // system folder is missing.
  void setMessageBox(BigLibMessageBox *box) { messageBox_ = box; }
  BigLibMessageBox *messageBox() const { return messageBox_; }
  void setKnownFolders(const KnownFolders *folders) { folders_ = folders; }
  // What "end the program at once" does; by default the process quits.
  void setProgramEnd(std::function<void()> end) { programEnd_ = std::move(end); }

  // ---- Conversions ----
  double Cnv_Dbl(const BigLibVariant &Something, bool ForceDPseparator = false,
                 bool CallDOHlogOnError = false);

  // ---- Text ----
  static void Str_SplitInHalf(std::string_view InputLine, std::string &LeftHalf, std::string &RightHalf,
                              std::string_view Delimiter, bool TrimReturnedStrings = false,
                              bool UcaseReturnedStrings = false);
  static std::string Str_Esc_ConvertTo(std::string_view StringToEscape, std::string_view CharsToEscape = {},
                                       int EscCodesLessThan = 0, int EscCodesGreaterThan = 255);
  static std::string Str_Esc_ConvertFrom(std::string_view EscapedString,
                                         std::string_view DontUnEscapeChars = {});
  static std::string Str_FromHex(const BigLibVariant &Value, int NumDigits = 0);
  static std::string Str_FileToSafeMode(std::string_view InputStr);
  static std::string Str_FileFromSafeMode(std::string_view InputStr);

  // ---- INI files ----
  static std::string Ini_GetValue(std::string_view GroupName, std::string_view KeyName,
                                  std::string_view DefaultValue, const std::string &FileName);
  void Ini_SetValue(std::string_view GroupName, std::string_view KeyName, std::string_view Value,
                    const std::string &FileName);

  // ---- Files and folders ----
  static std::string File_GetFilePath(std::string_view FilePathAndName);
  static std::string File_GetFileName(std::string_view FilePath);
  // PathType 0 the program's folder, 1 all users' application data, 2 this
  // user's application data (both + company + application), 3 documents +
  // application.
  std::string File_GetSystemPath(int PathType, std::string_view CompanyName,
                                 std::string_view ApplicationName) const;
  static bool File_DoesPathExist(std::string_view PathToCheck, bool CreateIt, std::string &ErrorMessage);

  void File_Dialog_SetCmControl(FileDialogControl *oCommonDialogControl) { dialog_ = oCommonDialogControl; }
  bool File_DialogOpen(std::string_view InitDir, std::string &FileName, std::string &FileTitle,
                       std::string_view Filter, std::string_view DialogTitle);
  bool File_DialogSave(std::string_view InitDir, std::string &FileName, std::string &FileTitle,
                       std::string_view Filter, std::string_view DialogTitle, bool CheckExistsAndOverWrite);

  // ---- Error reporting and tracing ----
  bool Doh_Init(const std::string &LogFileName, std::int32_t BreakOnMessageTypeAndAbove,
                std::string &ErrorMessage);
  void Doh_Log(std::int32_t DohType, std::string_view DohMessage, std::string DohUserMessage = {});
  void Doh_SetUserAlertThreshold(std::int32_t DohType) { alertThreshold_ = DohType; }
  bool Doh_IsTrace() const { return tracing_; }
  void Doh_IsTrace(bool on, double DurationInSeconds = 0);
  // SourceObj is the type name of the object that traces.
  void Doh_Trace(std::string_view SourceObj, std::string_view RoutineName, std::string_view Message);
  std::string Doh_Get() const;
  bool Doh_Query(std::int32_t &NumberAdvisory, std::int32_t &NumberUnexpected, std::int32_t &NumberUserAlert,
                 std::int32_t &NumberTerminal, const std::string &LogFileName, std::string &ErrorMessage,
                 std::string &Messages_Advisory, std::string &Messages_Unexpected,
                 std::string &Messages_UserAlert, std::string &Messages_Terminal) const;

  std::int32_t Doh_BreakThreshold() const { return breakThreshold_; }
  std::int32_t Doh_AlertThreshold() const { return alertThreshold_; }

private:
  std::string recordLine(std::int32_t type, std::string_view message) const;
  MsgBoxAnswer ask(MsgBoxIcon icon, MsgBoxButtons buttons, const std::string &title, const std::string &text,
                   MsgBoxAnswer unattended);
  void endProgram();
  bool dialogCommon(bool save, std::string_view InitDir, std::string &FileName, std::string &FileTitle,
                    std::string_view Filter, std::string_view DialogTitle, bool CheckExistsAndOverWrite);

  const Clock &clock_;
  BigLibMessageBox *messageBox_ = nullptr;
  const KnownFolders *folders_ = nullptr;
  FileDialogControl *dialog_ = nullptr;
  std::function<void()> programEnd_;

  std::string logFileName_;
  std::int32_t breakThreshold_ = kBreakNever;
  std::int32_t alertThreshold_ = kDefaultAlertThreshold;
  bool logToFile_ = false;
  std::string memoryLog_;
  bool tracing_ = false;
  std::int64_t traceEndUnixMs_ = 0;
};

} // namespace kv
