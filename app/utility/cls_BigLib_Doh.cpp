// Doh_: error reporting and tracing. Messages are recorded one line each, in a
// log file or in memory; depending on their type and two thresholds the user is
// asked whether to go on, warned, or offered to end the program.
#include "app/utility/FileText.h"
#include "app/utility/IniText.h"
#include "app/utility/NumberParse.h"
#include "app/utility/NumberText.h"
#include "app/utility/cls_BigLib.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

namespace kv {
namespace {

// Records end with CR LF; the indent starts each message line in Doh_Get and each continued line
// in Doh_Query.
constexpr const char *kCrLf = "\r\n";
constexpr const char *kIndent = "        ";

// Whole days from the calendar date plus the time of day, e.g. 00:00:01.500 on 1970-01-02 gives
// 86401500.
std::int64_t unixMs(const UtcTime &t) {
  using namespace std::chrono;
  const sys_days day{year{t.year} / month{t.month} / std::chrono::day{t.day}};
  return duration_cast<milliseconds>(day.time_since_epoch()).count() +
         ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000LL + t.millisecond;
}

// The local date and time in the locale's general form ("%x %X").
std::string localDateTime(std::int64_t unixMilliseconds) {
  const std::time_t seconds = static_cast<std::time_t>(unixMilliseconds / 1000);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &seconds);
#else
  localtime_r(&seconds, &local);
#endif
  char buf[128];
  // strftime returns 0 when the text does not fit the buffer, so the date is then empty.
  const std::size_t n = std::strftime(buf, sizeof buf, "%x %X", &local);
  std::string text(buf, n);
  // The record splits at the first "@" and "=": keep them out of the date.
  for (char &c : text) {
    if (c == '@' || c == '=') {
      c = ' ';
    }
  }
  return text;
}

// Every line break of `text` followed by the indent.
std::string indentBreaks(const std::string &text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // A lone CR counts as a break like LF, but the CR of a CR LF pair does not, so the pair gets
    // one indent after its LF.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      out += kIndent;
    }
  }
  return out;
}

std::int64_t continuousTraceEndMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(sys_days{year{2299} / January / 1}.time_since_epoch()).count();
}

} // namespace

std::string cls_BigLib::recordLine(std::int32_t type, std::string_view message) const {
  // The record's type digit is the Doh type plus one, so a trace (-1) is 0 and a terminal message
  // (3) is 4; Doh_Query counts on this.
  std::string line = std::to_string(static_cast<std::int64_t>(type) + 1);
  line += '@';
  line += localDateTime(unixMs(clock_.utcNow()));
  line += '=';
  // Codes below 32 and above 126 are passed as the escape bounds, so line breaks in a message do
  // not split the record; Doh_Get and Doh_Query undo this with Str_Esc_ConvertFrom.
  line += Str_Esc_ConvertTo(message, {}, 32, 126);
  return line;
}

bool cls_BigLib::Doh_Init(const std::string &LogFileName, std::int32_t BreakOnMessageTypeAndAbove,
                          std::string &ErrorMessage) {
  ErrorMessage.clear();
  breakThreshold_ = BreakOnMessageTypeAndAbove;
  std::error_code ec;
  // An existing log is deleted, so each Doh_Init starts a fresh file; a failure to check or delete
  // leaves ec set and skips the append.
  if (!LogFileName.empty() && std::filesystem::exists(LogFileName, ec)) {
    std::filesystem::remove(LogFileName, ec);
  }
  logFileName_ = LogFileName;
  logToFile_ = !LogFileName.empty();
  const std::string start = recordLine(DohTrace, "Start Log") + kCrLf;
  if (!ec && logToFile_) {
    ec = appendFileText(LogFileName, start);
  }
  // On failure logging falls back to memory, and the memory log is replaced, not appended to, by a
  // record of the error.
  if (ec) {
    ErrorMessage = FormatLibraryError("Doh_Init", "Fname=" + LogFileName, ec.message(), ec.value());
    logToFile_ = false;
    memoryLog_ = recordLine(DohTrace, ErrorMessage) + kCrLf;
    return false;
  }
  if (!logToFile_) {
    memoryLog_ += start;
  }
  return true;
}

void cls_BigLib::Doh_Log(std::int32_t DohType, std::string_view DohMessage, std::string DohUserMessage) {
  // The user sees DohUserMessage when given, else the logged message; it is a lambda because a
  // failed write below replaces DohUserMessage.
  const auto shown = [&] { return DohUserMessage.empty() ? std::string(DohMessage) : DohUserMessage; };
  bool boxShown = false;
  // With the default kBreakNever no type reaches this; with no message box the answer is Yes, so
  // the program goes on.
  if (DohType >= breakThreshold_) {
    const std::string text =
        std::string("Halt Program:  ") + kCrLf + kCrLf + shown() + kCrLf + kCrLf + "Continue with program?";
    boxShown = true;
    if (ask(MsgBoxIcon::Warning, MsgBoxButtons::YesNo, "DOH Log Message Issued", text, MsgBoxAnswer::Yes) ==
        MsgBoxAnswer::No) {
      endProgram();
      return;
    }
  }
  const std::string line = recordLine(DohType, DohMessage) + kCrLf;
  if (logToFile_) {
    // A record that cannot be written turns into a terminal message that shows the write error
    // instead of the original text.
    if (const std::error_code ec = appendFileText(logFileName_, line)) {
      DohUserMessage =
          FormatLibraryError("Doh_Log", "Msg=" + std::string(DohMessage), ec.message(), ec.value());
      DohType = DohTerminal;
    }
  } else {
    memoryLog_ += line;
  }
  if (DohType == DohUserAlert) {
    ask(MsgBoxIcon::Warning, MsgBoxButtons::Ok, "Alert Message", shown(), MsgBoxAnswer::Ok);
    boxShown = true;
  } else if (DohType == DohTerminal) {
    const std::string text =
        std::string("This application has encountered an unexpected and potentially fatal error:") + kCrLf +
        kCrLf + shown() + kCrLf + kCrLf + "Click 'OK' to terminate this application or 'Cancel' to continue.";
    boxShown = true;
    if (ask(MsgBoxIcon::Critical, MsgBoxButtons::OkCancel, "Terminal Program Error", text,
            MsgBoxAnswer::Cancel) == MsgBoxAnswer::Ok) {
      endProgram();
      return;
    }
  }
  // The general warning appears only when no other box was shown for this message, e.g. with the
  // default threshold 3 a terminal message gets only the terminal box.
  if (DohType >= alertThreshold_ && !boxShown) {
    ask(MsgBoxIcon::Warning, MsgBoxButtons::Ok, "Unexpected Error",
        std::string("An unexpected error has been encountered:  ") + kCrLf + kCrLf + shown(),
        MsgBoxAnswer::Ok);
  }
}

void cls_BigLib::Doh_IsTrace(bool on, double DurationInSeconds) {
  tracing_ = on;
  if (!on) {
    Doh_Log(DohTrace, "Tracing is forced off.");
    return;
  }
  if (DurationInSeconds > 0) {
    // The end is now plus the duration, e.g. 90 seconds adds 90000 ms, capped at the
    // continuous-tracing end.
    const double end = static_cast<double>(unixMs(clock_.utcNow())) + DurationInSeconds * 1000.0;
    traceEndUnixMs_ = end < static_cast<double>(continuousTraceEndMs()) ? static_cast<std::int64_t>(end)
                                                                        : continuousTraceEndMs();
    Doh_Log(DohTrace, "Trace enabled for " + invariantNumberDigits(DurationInSeconds) + " seconds.");
  } else {
    traceEndUnixMs_ = continuousTraceEndMs();
    Doh_Log(DohTrace, "Continuous tracing enabled.");
  }
}

void cls_BigLib::Doh_Trace(std::string_view SourceObj, std::string_view RoutineName,
                           std::string_view Message) {
  if (!tracing_) {
    return;
  }
  std::string text(SourceObj);
  text += '.';
  text += RoutineName;
  text += "():";
  text += Message;
  Doh_Log(DohTrace, text);
  // Expiry is checked after logging, so the message that arrives past the end is still recorded
  // before tracing stops.
  if (unixMs(clock_.utcNow()) > traceEndUnixMs_) {
    Doh_Log(DohTrace, "Tracing time has expired and is now turned off.");
    tracing_ = false;
  }
}

std::string cls_BigLib::Doh_Get() const {
  std::string log;
  if (logToFile_) {
    if (const std::error_code ec = readFileText(logFileName_, log)) {
      return FormatLibraryError("Doh_Get", "Lname=" + logFileName_, ec.message(), ec.value()) + kCrLf;
    }
  } else {
    log = memoryLog_;
  }
  std::string out;
  // Each record becomes its header (type and date, up to '=') on one line, then each line of the
  // unescaped message indented; an empty message still gives one indented line.
  for (std::string_view line : splitIniLines(log)) {
    if (line.empty()) {
      continue;
    }
    const auto eq = line.find('=');
    out += line.substr(0, eq);
    out += kCrLf;
    const std::string message =
        Str_Esc_ConvertFrom(eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1));
    auto parts = splitIniLines(message);
    if (parts.empty()) {
      parts.emplace_back();
    }
    for (std::string_view part : parts) {
      out += kIndent;
      out += part;
      out += kCrLf;
    }
  }
  return out;
}

bool cls_BigLib::Doh_Query(std::int32_t &NumberAdvisory, std::int32_t &NumberUnexpected,
                           std::int32_t &NumberUserAlert, std::int32_t &NumberTerminal,
                           const std::string &LogFileName, std::string &ErrorMessage,
                           std::string &Messages_Advisory, std::string &Messages_Unexpected,
                           std::string &Messages_UserAlert, std::string &Messages_Terminal) const {
  std::int32_t *counts[] = {&NumberAdvisory, &NumberUnexpected, &NumberUserAlert, &NumberTerminal};
  std::string *messages[] = {&Messages_Advisory, &Messages_Unexpected, &Messages_UserAlert,
                             &Messages_Terminal};
  for (int k = 0; k < 4; ++k) {
    *counts[k] = 0;
    messages[k]->clear();
  }
  ErrorMessage.clear();
  // Reads only a file, never the memory log; an empty name means the current log file.
  const std::string name = LogFileName.empty() ? logFileName_ : LogFileName;
  std::string log;
  if (const std::error_code ec = readFileText(name, log)) {
    ErrorMessage = FormatLibraryError("Doh_Query", "Fname=" + name, ec.message(), ec.value());
    return false;
  }
  for (std::string_view line : splitIniLines(log)) {
    const double code = leadingNumberParse(line);
    // Only digits 1 to 4 count, and index k = digit - 1 matches the order of counts: trace records
    // (0) and lines not starting with a whole number are skipped.
    if (!(code >= 1 && code <= 4) || code != std::floor(code)) {
      continue;
    }
    const int k = static_cast<int>(code) - 1;
    const std::string count = std::to_string(++*counts[k]);
    std::string &text = *messages[k];
    // The running count is right-aligned to six columns, e.g. 12 becomes four spaces then 12.
    if (count.size() < 6) {
      text.append(6 - count.size(), ' ');
    }
    text += count;
    // The text after '@' is the date, '=' and the unescaped message; its inner line breaks get the
    // indent.
    const auto at = line.find('@');
    text += indentBreaks(
        Str_Esc_ConvertFrom(at == std::string_view::npos ? std::string_view() : line.substr(at + 1)));
    text += kCrLf;
  }
  return true;
}

} // namespace kv
