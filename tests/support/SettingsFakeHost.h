// A main window without widgets for the settings file: panels that keep
// their boxes and lists as the real ones do (a decimal box shows its display
// pattern under the process locale, a list keeps its position), meter check
// boxes, the cadence library, and a log of every call in order.
#pragma once

#include "app/cadence/CadenceLibrary.h"
#include "app/settings/SettingsFile.h"
#include "app/settings/modMisc.h"
#include "app/utility/NumberText.h"

#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvtest {

// How each key travels between the fake panels and the file: a Decimal as its box's display text,
// a ListPosition through a FakeList's position, a Flag as a bool, a Text as a string.
enum class KeyForm { Decimal, ListPosition, Flag, Text };

// Pattern matters only for Decimal keys and ListCount only for ListPosition keys; the other forms
// leave them "" and 0.
struct PanelKey {
  const char *Key;
  KeyForm Form;
  const char *Pattern; // display pattern of a decimal box
  int ListCount;       // entries of a list
};

// The keys of every panel block in the order the panels write them.
inline const std::map<kv::SettingsFileBlock, std::vector<PanelKey>> &PanelKeys() {
  using F = KeyForm;
  // Built once, on the first call. Within a block the vector order is the order SaveBlock writes
  // and LoadBlock reads; across blocks the map iterates by the enum's ordering.
  static const std::map<kv::SettingsFileBlock, std::vector<PanelKey>> keys = {
      {kv::SettingsFileBlock::Generator,
       {{"Freq", F::Decimal, "0.0", 0},
        {"DC", F::Decimal, "0", 0},
        {"AC", F::Decimal, "0", 0},
        {"StartPhase", F::Decimal, "0", 0},
        {"EndPhase", F::Decimal, "0", 0},
        {"LevelMode", F::ListPosition, "", 2},
        {"Waveshape", F::ListPosition, "", 4},
        {"OffMode", F::ListPosition, "", 3},
        {"Cadence", F::Text, "", 0}}},
      {kv::SettingsFileBlock::Terminals,
       {{"SwGround", F::Flag, "", 0},
        {"SwOpenPlus", F::Flag, "", 0},
        {"SwOpenNeg", F::Flag, "", 0},
        {"SwShort", F::Flag, "", 0},
        {"SwExternal", F::Flag, "", 0},
        {"SwReverse", F::Flag, "", 0},
        {"FeedResNdx", F::ListPosition, "", 6}}},
      {kv::SettingsFileBlock::LineState,
       {{"OHaction", F::ListPosition, "", 4},
        {"Ithreshold", F::Decimal, "0.0", 0},
        {"Idelay", F::Decimal, "0", 0},
        {"Zthreshold", F::Decimal, "0.0", 0},
        {"Zdelay", F::Decimal, "0", 0},
        {"BlindTime", F::Decimal, "0", 0}}},
      {kv::SettingsFileBlock::Measure,
       {{"MinIntTime", F::Decimal, "0.0", 0},
        {"MinIntCycles", F::Decimal, "0.0", 0},
        {"AveLength", F::Decimal, "0.0", 0},
        {"IsLowRange", F::Flag, "", 0}}},
      {kv::SettingsFileBlock::DIO,
       {{"OutA", F::ListPosition, "", 3},
        {"OutB", F::ListPosition, "", 3},
        {"OutC", F::ListPosition, "", 3},
        {"InAstart", F::ListPosition, "", 5},
        {"InAstop", F::ListPosition, "", 5},
        {"InBstart", F::ListPosition, "", 5},
        {"InBstop", F::ListPosition, "", 5},
        {"BncOutMode", F::ListPosition, "", 4},
        {"BncOutGain", F::Decimal, "0.000", 0},
        {"BncInMode", F::ListPosition, "", 3},
        {"BncInGain", F::Decimal, "0.000", 0}}},
      {kv::SettingsFileBlock::Capture,
       {{"ModeIndex", F::ListPosition, "", 3},
        {"SpanIndex", F::ListPosition, "", 10},
        {"Position", F::Decimal, "0.000", 0},
        {"TrigSource", F::ListPosition, "", 4},
        {"TrigLevel", F::Decimal, "0.000", 0},
        {"TrigEdge", F::ListPosition, "", 2}}},
  };
  return keys;
}

// A choice list as SelectListCode sees it.
class FakeList : public kv::ListCodeControl {
public:
  // The count is fixed at construction. The position starts at 0 and changes only when
  // SelectListPosition is called.
  explicit FakeList(int count = 0) : count_(count) {}
  std::string Tag() const override { return tag; }
  std::int32_t ListCount() const override { return count_; }
  void SelectListPosition(std::int32_t p) override { position = p; }
  std::string tag;
  std::int32_t position = 0;

private:
  int count_;
};

// Records each warning as "title|text" and each loaded sequence, in call order, so tests can
// compare them whole.
class CadenceWindow : public kv::CadenceLibraryHost {
public:
  void ShowWarning(const std::string &title, const std::string &text) override {
    warnings.push_back(title + "|" + text);
  }
  void LoadSequence(const std::string &text) override { sent.push_back(text); }
  std::vector<std::string> warnings;
  std::vector<std::string> sent;
};

class FakeSettingsHost : public kv::SettingsFileHost {
public:
  // cadenceWindow is declared before library, so it exists when its address is handed over. Every
  // key starts with box "-" and a list of its own count, so a box no load has written still shows
  // "-".
  FakeSettingsHost() : library(&cadenceWindow) {
    library.CreateDefaultCadences();
    for (const auto &[block, keys] : PanelKeys()) {
      for (const PanelKey &k : keys) {
        boxes[k.Key] = "-";
        lists.emplace(k.Key, FakeList(k.ListCount));
      }
    }
  }

  // ---- saving
  kv::SettingsFileInformation Information() override {
    log.push_back("Information");
    return info;
  }
  void SaveBlock(kv::SettingsFileBlock block, kv::SettingsBlockOut &out) override {
    // Logged before maybeThrow, so a block set to fail still appears in the log.
    log.push_back(std::string("Save ") + kv::SettingsFileBlockHeader(block));
    maybeThrow(block);
    for (const PanelKey &k : PanelKeys().at(block)) {
      switch (k.Form) {
      case KeyForm::Decimal:
        out.Decimal(k.Key, boxes[k.Key]);
        break;
      case KeyForm::ListPosition:
        out.ListPosition(k.Key, lists.at(k.Key).position);
        break;
      case KeyForm::Flag:
        // flags and texts are not prefilled: operator[] inserts false or "" for a key never
        // loaded, and that is what gets saved.
        out.Flag(k.Key, flags[k.Key]);
        break;
      case KeyForm::Text:
        out.Text(k.Key, texts[k.Key]);
        break;
      }
    }
  }
  // at() throws std::out_of_range for an index outside 0 to 5.
  bool MeterCheckBox(int index) override { return meters.at(static_cast<std::size_t>(index)); }

  // ---- loading
  kv::CadenceLibrary &Cadences() override {
    log.push_back("Cadences");
    return library;
  }
  void SetUpdating(bool on) override {
    updating = on;
    log.push_back(on ? "Updating on" : "Updating off");
  }
  void LoadBlock(kv::SettingsFileBlock block, const kv::SettingsBlockIn &in) override {
    log.push_back(std::string("Load ") + kv::SettingsFileBlockHeader(block));
    // Leaves a marker instead of failing, so a test can find a load that came outside
    // SetUpdating(true) and SetUpdating(false).
    if (!updating) {
      log.push_back("LOADED WHILE NOT UPDATING");
    }
    maybeThrow(block);
    for (const PanelKey &k : PanelKeys().at(block)) {
      switch (k.Form) {
      case KeyForm::Decimal:
        // A key absent from the block leaves the box as it was. A present one is shown with the
        // key's pattern, e.g. "0.0" for Freq.
        if (const auto v = in.number(k.Key)) {
          boxes[k.Key] = kv::displayNumberText(*v, k.Pattern);
        }
        break;
      case KeyForm::ListPosition:
        if (const auto v = in.number(k.Key)) {
          // As the panels do: a position no list can have leaves the list alone
          // (and is never cast out of range).
          const double code = std::nearbyint(*v - 1);
          // NaN fails both comparisons and 1e10 fails the upper one, so neither reaches the cast.
          if (code >= -2147483648.0 && code <= 2147483647.0) {
            kv::SelectListCode(&lists.at(k.Key), static_cast<std::int32_t>(code));
          }
        }
        break;
      case KeyForm::Flag:
        if (const auto v = in.flag(k.Key)) {
          flags[k.Key] = *v;
        }
        break;
      case KeyForm::Text:
        if (const auto v = in.find(k.Key)) {
          texts[k.Key] = *v;
        }
        break;
      }
    }
  }
  void SetMeterCheckBox(int index, bool value) override {
    // at() throws before the log line, so a bad index leaves no entry.
    meters.at(static_cast<std::size_t>(index)) = value;
    log.push_back("Meter " + std::to_string(index) + (value ? " on" : " off"));
  }

  // ---- around
  void CloseCadenceEditor() override { log.push_back("CloseCadenceEditor"); }
  std::string Title() override { return "KV-5220 Ringing Generator"; }
  std::string SettingsFilePath() override { return path; }
  void SetSettingsFilePath(const std::string &p) override { path = p; }
  void SetCaption(const std::string &c) override { caption = c; }

  // The blocks loaded, in order.
  std::vector<std::string> loaded() const {
    // Keeps only Load, Cadences and Meter entries, dropping Information, Save, Updating and
    // CloseCadenceEditor; rfind(x, 0) == 0 is a prefix test.
    std::vector<std::string> out;
    for (const std::string &e : log) {
      if (e.rfind("Load ", 0) == 0 || e == "Cadences" || e.rfind("Meter ", 0) == 0) {
        out.push_back(e);
      }
    }
    return out;
  }

  CadenceWindow cadenceWindow;
  kv::CadenceLibrary library;
  kv::SettingsFileInformation info;
  std::map<std::string, std::string> boxes;
  std::map<std::string, FakeList> lists;
  std::map<std::string, bool> flags;
  std::map<std::string, std::string> texts;
  // Six meters, all false until SetMeterCheckBox sets one.
  std::array<bool, 6> meters{};
  bool updating = false;
  std::vector<std::string> log;
  std::string path = "/home/user/Documents/Settings.dat";
  std::string caption = "KV-5220 Ringing Generator";
  // A block whose panel fails with this text, for failure tests.
  std::map<kv::SettingsFileBlock, std::string> failures;

private:
  // Runs after the call is logged and before any key is touched, so a failing block changes no
  // box, list, flag or text.
  void maybeThrow(kv::SettingsFileBlock block) {
    const auto f = failures.find(block);
    if (f != failures.end()) {
      throw std::runtime_error(f->second);
    }
  }
};

} // namespace kvtest
