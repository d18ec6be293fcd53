// Reading a settings file: the identification line is checked, "!" lines are
// skipped, and each block is applied as it is read, so the blocks before a
// failure stay applied.
#include "app/cadence/CadenceLibrary.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/SettingsLineReader.h"
#include "app/utility/NumberParse.h"
#include "app/utility/NumberText.h"
#include "app/utility/cls_BigLib.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <system_error>

namespace kv {

namespace {

// Structure lines (block headers, "*END") are trimmed of blanks only.
std::string_view trimBlanks(std::string_view text) {
  // Only the space character counts as a blank here; a tab stays, so a header indented with a tab
  // does not match any block.
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

// Only ASCII a to z change, so header and key comparisons ignore case for plain letters and leave
// every other byte as it is.
std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char &c : out) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

// Every piece between ":" separators; an empty text has none.
std::vector<std::string_view> splitFields(std::string_view text) {
  // The fields are views into `text` and are valid only while the caller's string lives. For
  // example, "a::b" gives "a", "" and "b", and "x:" gives "x" and "".
  std::vector<std::string_view> fields;
  // Empty text yields no fields rather than one empty field, so an empty first line fails the
  // two-field header check.
  if (text.empty()) {
    return fields;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = text.find(':', start);
    fields.push_back(text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start));
    if (colon == std::string_view::npos) {
      return fields;
    }
    start = colon + 1;
  }
}

// A whole number from the leading-number value (halves to even), or nullopt
// when it lies outside `lo`..`hi`.
std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t lo, std::int64_t hi) {
  const double value = std::nearbyint(leadingNumberParse(text));
  // The negated test also rejects a NaN, which fails both comparisons.
  if (!(value >= static_cast<double>(lo) && value <= static_cast<double>(hi))) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(value);
}

std::optional<SettingsFileBlock> blockFromHeader(const std::string &header) {
  // The header has been trimmed and uppercased by the caller, so this is an exact comparison with
  // each block's header text.
  for (const SettingsFileBlock block : kSettingsFileBlocks) {
    if (header == SettingsFileBlockHeader(block)) {
      return block;
    }
  }
  return std::nullopt;
}

class Loader {
public:
  Loader(std::istream &in, const std::string &fileName, SettingsFileHost &host)
      : reader_(in, kMaxSettingsFileBytes, fileName), fileName_(fileName), host_(host) {}

  // The program name must match exactly, with case counting here, unlike block headers. A format
  // version above kSettingsFileFormatVersion is refused, and an older or equal one is accepted.
  void checkHeader(std::string_view programName) {
    std::string line;
    // An empty file makes next return false with an empty line, so it ends in the "Unrecognized or
    // corrupted file header" error.
    reader_.next(line);
    const auto fields = splitFields(line);
    if (fields.size() < 2) {
      throw SettingsFileError("Unrecognized or corrupted file header");
    }
    if (fields[0] != programName) {
      throw SettingsFileError("This file was created with another application and can not be loaded.");
    }
    if (leadingNumberParse(fields[1]) > kSettingsFileFormatVersion) {
      throw SettingsFileError(
          "This file was created by an newer version of this application and can not be loaded.");
    }
  }

  void readBlocks() {
    std::string line;
    // Each header hands control to a block reader that consumes lines up to its "*END". A block
    // with no "*END" runs to the end of the file, and the loop then ends.
    while (reader_.next(line)) {
      // Empty lines and "!" lines are skipped only between blocks; inside a block they go to that
      // block's reader.
      if (line.empty() || line.front() == '!') {
        continue;
      }
      const auto block = blockFromHeader(upperAscii(trimBlanks(line)));
      if (!block) {
        throw SettingsFileError("Invalid or corrupted file.  Expected block header but read instead:  " + line);
      }
      // Cadence and Display are read here; every other block is gathered as key lines and passed
      // to the host, which applies it.
      switch (*block) {
      case SettingsFileBlock::Cadence:
        readCadences();
        break;
      case SettingsFileBlock::Display:
        applyDisplay(readKeyLines());
        break;
      default:
        host_.LoadBlock(*block, readKeyLines());
        break;
      }
    }
  }

private:
  // The next line of the block, false at its "*END" or the end of the file.
  bool nextInBlock(std::string &line) { return reader_.next(line) && trimBlanks(line) != "*END"; }

  // Lines are kept as read, up to "*END"; splitting each into key and value is left to
  // SettingsBlockIn::addLine.
  SettingsBlockIn readKeyLines() {
    SettingsBlockIn in;
    std::string line;
    while (nextInBlock(line)) {
      in.addLine(line);
    }
    return in;
  }

  void applyDisplay(const SettingsBlockIn &in) {
    // Keys not in kSettingsDisplayKeys are ignored. A nonzero value checks the box, so "1" or "-1"
    // checks it and "0" clears it.
    for (const SettingsBlockIn::Line &line : in.lines()) {
      const std::string key = upperAscii(line.key);
      for (const SettingsDisplayKey &display : kSettingsDisplayKeys) {
        if (key == display.Key) {
          host_.SetMeterCheckBox(display.MeterCheckBox, leadingNumberParse(line.value) != 0);
        }
      }
    }
  }

  [[noreturn]] void failAtLine(const std::string &what) const {
    throw SettingsFileError(fileName_ + ", line " + std::to_string(reader_.lineNumber()) + ": " + what);
  }

  void readCadences() {
    CadenceLibrary &library = host_.Cadences();
    // The library returns to its defaults before the block applies, so only the default cadences
    // and those in the file remain. occupied_ then starts from the defaults already in slots 1 to
    // HighestSlot.
    library.CreateDefaultCadences();
    occupied_ = 0;
    for (int slot = 1; slot <= library.HighestSlot(); ++slot) {
      occupied_ += library.Cadence(slot) ? 1 : 0;
    }
    int cadenceLines = 0;
    std::string line;
    while (nextInBlock(line)) {
      std::string key;
      std::string value;
      cls_BigLib::Str_SplitInHalf(line, key, value, "=", true, false);
      // A line with nothing before the "=" is skipped and not treated as an error.
      if (key.empty()) {
        continue;
      }
      // A SIZE line resizes the table immediately, so it must come before any cadence line for a
      // slot beyond the current size.
      if (upperAscii(key) == "SIZE") {
        resizeTable(library, value);
        continue;
      }
      // Any key starting with C or c is a cadence line, and the rest of the key is its slot:
      // "C7=7:Name:Source" goes to slot 7.
      if (key.front() != 'C' && key.front() != 'c') {
        throw SettingsFileError("Invalid cadence descriptor format:  " + line);
      }
      const auto fields = splitFields(value);
      // The fields must be exactly three (number, escaped name, escaped source), so an unescaped
      // ":" in a name or script breaks the line.
      if (fields.size() != 3) {
        throw SettingsFileError("Corrupted cadence information:  " + line);
      }
      // This counts every cadence line, including one that repeats a slot; the separate occupied_
      // cap counts distinct cadences.
      if (++cadenceLines > kMaxSettingsFileCadenceLines) {
        failAtLine("the cadence block holds more than " + std::to_string(kMaxSettingsFileCadenceLines) +
                   " cadence lines, more than a settings file can hold.");
      }
      addCadence(library, std::string_view(key).substr(1), fields);
    }
  }

  void resizeTable(CadenceLibrary &library, std::string_view value) {
    const double size = std::nearbyint(leadingNumberParse(value));
    // The negated test also rejects a NaN. Zero or negative sizes pass here and are raised below.
    if (!(size <= CadenceLibrary::kMaxHighestSlot)) {
      failAtLine("the cadence table size " + trimmedText(value) + " is larger than the program keeps (at most " +
                 std::to_string(CadenceLibrary::kMaxHighestSlot) + ").");
    }
    // Never below a slot in use (whose list entry would then name no cadence),
    // and the last slot stays free.
    int highestUsed = 0;
    for (int slot = library.HighestSlot(); slot > 0; --slot) {
      if (library.Cadence(slot)) {
        highestUsed = slot;
        break;
      }
    }
    // The new size is the one asked for, but at least one above the highest slot in use. SIZE=3
    // with slot 5 in use gives 6; SIZE=0 with no slot in use gives 1.
    library.ResizeSlots(std::max(size > 0 ? static_cast<int>(size) : 0, highestUsed + 1));
  }

  void addCadence(CadenceLibrary &library, std::string_view slotText, const std::vector<std::string_view> &fields) {
    // The slot may be 1 to kMaxHighestSlot - 1, so slot 0 and the last possible slot are refused.
    const auto slot = wholeNumber(slotText, 1, CadenceLibrary::kMaxHighestSlot - 1);
    if (!slot) {
      failAtLine("cadence slot " + trimmedText(slotText) + " is outside the cadence table (slots 1 to " +
                 std::to_string(CadenceLibrary::kMaxHighestSlot - 1) + "; slot 0 is the fixed \"Continuous\").");
    }
    // A slot equal to HighestSlot passes and grows the table below. With HighestSlot 10, slot 10
    // is accepted and slot 11 fails.
    if (*slot > library.HighestSlot()) {
      failAtLine("cadence slot " + std::to_string(*slot) + " lies beyond the cadence table (slots 0 to " +
                 std::to_string(library.HighestSlot()) + "); a larger \"SIZE\" line must come before it.");
    }
    const auto number = wholeNumber(fields[0], 0, CadenceLibrary::kMaxHighestSlot);
    if (!number || *number != *slot) {
      failAtLine("cadence slot " + std::to_string(*slot) + " gives the cadence number " +
                 trimmedText(fields[0]) + "; a cadence's number is its slot number.");
    }
    // The count rises only when the slot is empty, because of the short-circuit; replacing a
    // cadence does not raise it.
    if (!library.Cadence(static_cast<int>(*slot)) && ++occupied_ > kMaxSettingsFileCadences) {
      failAtLine("the file holds more than " + std::to_string(kMaxSettingsFileCadences) +
                 " cadences, more than a settings file can hold.");
    }
    // Filling the top slot grows the table by one so the last slot stays free: slot 10 with
    // HighestSlot 10 gives 11.
    if (*slot == library.HighestSlot()) {
      library.ResizeSlots(static_cast<int>(*slot) + 1);
    }
    auto cadence = std::make_shared<clsCadence>();
    // The script from the file already begins with its own NAME line.
    cadence->Initialize(static_cast<std::int32_t>(*number), cls_BigLib::Str_Esc_ConvertFrom(fields[1]), "");
    cadence->SetSource(cls_BigLib::Str_Esc_ConvertFrom(fields[2]));
    // The cadence is stored in its slot before it joins the list.
    library.StoreCadence(static_cast<int>(*slot), cadence);
    library.AddCadenceToList(*cadence);
  }

  static std::string trimmedText(std::string_view text) { return std::string(trimBlanks(text)); }

  SettingsLineReader reader_;
  std::string fileName_;
  int occupied_ = 0; // cadences in the library, slot 0 aside
  SettingsFileHost &host_;
};

// Raises the host's Updating flag for the blocks and lowers it however the
// load ends; a load refused before its blocks never touches it, so it cannot
// lower a flag that someone else raised.
class UpdatingCleared {
public:
  explicit UpdatingCleared(SettingsFileHost &host) : host_(host) {}
  void raise() {
    host_.SetUpdating(true);
    raised_ = true;
  }
  ~UpdatingCleared() {
    if (!raised_) {
      return;
    }
    // A throw from the destructor during unwinding after a load error would end the program, so
    // any exception here is dropped.
    try {
      host_.SetUpdating(false);
    } catch (...) {
    }
  }
  UpdatingCleared(const UpdatingCleared &) = delete;
  UpdatingCleared &operator=(const UpdatingCleared &) = delete;

private:
  SettingsFileHost &host_;
  bool raised_ = false;
};

} // namespace

SettingsFileOutcome LoadSettingsStream(std::istream &in, const std::string &fileName, SettingsFileHost &host,
                                       std::string_view programName) {
  // The guard lives outside the try, so the flag is lowered at return, after a catch has built the
  // outcome.
  UpdatingCleared cleared(host);
  try {
    Loader loader(in, fileName, host);
    loader.checkHeader(programName);
    // The flag is raised only after the header passes, so a refused file leaves it as it was.
    cleared.raise();
    loader.readBlocks();
  } catch (const std::bad_alloc &) {
    return {"There is not enough memory to read " + fileName + "."};
  } catch (const std::exception &e) {
    // Any SettingsFileError message becomes the outcome; blocks read before the failure stay
    // applied.
    return {e.what()};
  } catch (...) {
    return {"An unexpected error stopped reading " + fileName + "."};
  }
  // An empty outcome means the whole file loaded.
  return {};
}

SettingsFileOutcome LoadSettingsFile(const std::string &path, SettingsFileHost &host,
                                     std::string_view programName) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The error_code form reports a missing path or a denied lookup as an outcome instead of
  // throwing.
  const auto status = fs::status(path, ec);
  if (ec || !fs::exists(status)) {
    const std::error_code cause = ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory);
    return {"Cannot open " + path + ": " + cause.message() + "."};
  }
  if (fs::is_directory(status)) {
    return {path + " is a folder, not a settings file."};
  }
  // A pipe or a device could block or never end.
  if (!fs::is_regular_file(status)) {
    return {path + " is not a regular file."};
  }
  // If the size cannot be read, this check is skipped and the reader's own byte limit still
  // applies.
  const std::uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > kMaxSettingsFileBytes) {
    return {path + " holds " + std::to_string(size) + " bytes, more than a settings file can be (at most " +
            std::to_string(kMaxSettingsFileBytes) + " bytes)."};
  }
  // errno is cleared so that a value found after the open belongs to this open. If the open fails
  // without setting errno, EIO is reported.
  errno = 0;
  // Binary mode passes carriage returns to the line reader unchanged, and the reader handles all
  // three line ends itself.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int err = errno != 0 ? errno : EIO;
    return {"Cannot open " + path + ": " + std::generic_category().message(err) + "."};
  }
  return LoadSettingsStream(in, path, host, programName);
}

} // namespace kv
