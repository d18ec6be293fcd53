// Writing a settings file: the identification line, the information lines,
// then the eight blocks.
#include "app/cadence/CadenceLibrary.h"
#include "app/settings/SettingsFile.h"
#include "app/utility/FileText.h"
#include "app/utility/NumberText.h"
#include "app/utility/cls_BigLib.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace kv {

namespace {

// AppendPrintZone pads to the next multiple of this width.
constexpr std::size_t kPrintZone = 14;
// Every line, the last one included, ends with a carriage return and a line feed.
constexpr const char *kLineEnd = "\r\n";

std::string twoDigits(int value) {
  char buf[16];
  // A single-digit value gets a leading zero, so 7 gives "07".
  std::snprintf(buf, sizeof buf, "%02d", value);
  return buf;
}

// A key line holds one record: a line break in a value (a cadence name read
// from a damaged file, say) would split it and let the rest pass for lines of
// their own, so it becomes a blank.
std::string oneLine(std::string_view text) {
  std::string out(text);
  for (char &c : out) {
    if (c == '\r' || c == '\n') {
      c = ' ';
    }
  }
  return out;
}

class Writer {
public:
  void line(std::string_view text) {
    text_ += oneLine(text);
    text_ += kLineEnd;
  }
  // The text is moved out, so calling take a second time gives unspecified contents.
  std::string take() { return std::move(text_); }

private:
  std::string text_;
};

// The reader splits cadence lines on ":" and reverses this escaping with Str_Esc_ConvertFrom.
std::string escapeCadenceField(std::string_view text) { return cls_BigLib::Str_Esc_ConvertTo(text, ":", 32, 126); }

// Every line here starts with "!", which the reader skips between blocks, so this information is
// written but never loaded.
void writeInformation(Writer &w, const SettingsFileInformation &info) {
  w.line("! APPPATH = " + info.AppPath);

  std::string line = "! CONNECTION= ";
  line += info.Connected ? "True" : "False";
  AppendPrintZone(line, info.PortName);
  AppendPrintZone(line, info.PortSettings);
  w.line(line);

  line = "! DEVICE= " + info.Description;
  AppendPrintZone(line, info.SerialNumber);
  AppendPrintZone(line, "0x" + cls_BigLib::Str_FromHex(static_cast<std::int64_t>(info.ProductIdentifier)));
  AppendPrintZone(line, info.UnitIdentifier);
  AppendPrintZone(line, info.CommSysVersion);
  w.line(line);

  line = "! DEVVRS= " + info.FirmwareVersion;
  AppendPrintZone(line, info.HardwareVersion);
  w.line(line);

  line = "! DATES= " + info.BirthDate.format("%x");
  AppendPrintZone(line, info.LastCalibrated.format("%x"));
  w.line(line);

  // The count of error lines comes first, then each error on its own "! >" line.
  w.line("! ERRORS= Lines " + printNumberText(static_cast<double>(info.ErrorLines.size())));
  for (const std::string &error : info.ErrorLines) {
    w.line("! >" + error);
  }
}

void writeCadences(Writer &w, const CadenceLibrary &library) {
  const int size = library.HighestSlot();
  // SIZE is the current HighestSlot, and slots 1 to size - 1 follow; the top slot is always the
  // free one.
  w.line("SIZE=" + std::to_string(size));
  // Slot 0, the fixed "Continuous", always comes from the program itself.
  for (int slot = 1; slot < size; ++slot) {
    const auto cadence = library.Cadence(slot);
    if (!cadence) {
      continue;
    }
    // Slot 4 gives "C4=4:name:source". The number written is IDnum, which the reader requires to
    // equal the slot.
    w.line("C" + std::to_string(slot) + "=" + std::to_string(cadence->IDnum()) + ":" +
           escapeCadenceField(cadence->Name()) + ":" + escapeCadenceField(cadence->Source()));
  }
}

void writeDisplay(Writer &w, SettingsFileHost &host) {
  for (const SettingsDisplayKey &key : kSettingsDisplayKeys) {
    w.line(std::string(key.Key) + "=" + flagText(host.MeterCheckBox(key.MeterCheckBox)));
  }
}

} // namespace

void AppendPrintZone(std::string &line, std::string_view value) {
  // The padding reaches the next zone strictly past the end. A 10-character line gets 4 blanks up
  // to column 14, and a 14-character line gets 14 blanks up to column 28, so at least one blank
  // separates values.
  const std::size_t zoneStart = (line.size() / kPrintZone + 1) * kPrintZone;
  line.append(zoneStart - line.size(), ' ');
  line += value;
}

SettingsFileTime SettingsFileTime::now() {
  const std::time_t t = std::time(nullptr);
  const std::tm *local = std::localtime(&t);
  SettingsFileTime out;
  // localtime gives null on failure, and the time is then left as the default SettingsFileTime.
  if (local != nullptr) {
    out = {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec};
  }
  return out;
}

std::string ComposeSettingsFile(SettingsFileHost &host, const SettingsFileProgram &program,
                                const SettingsFileTime &time) {
  Writer w;
  // The first line reads name:format version:program version:YYYY-MM-DD:HH-MM-SS; checkHeader
  // reads only its first two fields.
  w.line(program.Name + ":" + std::to_string(kSettingsFileFormatVersion) + ":" + program.Version + ":" +
         std::to_string(time.Year) + "-" + twoDigits(time.Month) + "-" + twoDigits(time.Day) + ":" +
         twoDigits(time.Hour) + "-" + twoDigits(time.Minute) + "-" + twoDigits(time.Second));
  writeInformation(w, host.Information());

  // Blocks are written in kSettingsFileBlocks order, each one closed by "*END" for nextInBlock to
  // find.
  for (const SettingsFileBlock block : kSettingsFileBlocks) {
    w.line(SettingsFileBlockHeader(block));
    switch (block) {
    case SettingsFileBlock::Cadence:
      writeCadences(w, host.Cadences());
      break;
    case SettingsFileBlock::Display:
      writeDisplay(w, host);
      break;
    default: {
      SettingsBlockOut out;
      host.SaveBlock(block, out);
      for (const std::string &keyLine : out.lines()) {
        w.line(keyLine);
      }
      break;
    }
    }
    w.line("*END");
  }
  return w.take();
}

SettingsFileOutcome SaveSettingsFile(const std::string &path, SettingsFileHost &host,
                                     const SettingsFileProgram &program, const SettingsFileTime &time) {
  std::string text;
  // The whole text is composed before the disk is touched, so a host that throws leaves any
  // existing file as it was.
  try {
    text = ComposeSettingsFile(host, program, time);
  } catch (const std::exception &e) {
    return {e.what()};
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto status = fs::status(path, ec);
  // A status error is ignored; a path that cannot be seen is neither a folder nor an existing
  // file, so the write goes ahead.
  if (fs::is_directory(status)) {
    return {path + " is a folder."};
  }
  // A file the user made read-only is not replaced behind their back.
  if (fs::exists(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none) {
    return {"Cannot write " + path + ": the file is read-only."};
  }
  if (const std::error_code failed = replaceFileText(path, text)) {
    return {"Cannot write " + path + ": " + failed.message() + "."};
  }
  return {};
}

} // namespace kv
