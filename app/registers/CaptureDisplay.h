// The rules of the Capture page that need no window: its choices, the state
// line, the capture span that matches the instrument's capture length, the
// trigger source entries by code, and the fixed capture settings this program
// keeps the instrument at.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Run modes of the mode list (position = run mode); 0 is stopped.
inline constexpr std::array<const char *, 2> kCaptureModes = {"Single", "Normal"};
inline constexpr std::int32_t kCaptureRunStopped = 0;
inline constexpr std::int32_t kCaptureRunSingle = 1;
inline constexpr std::int32_t kCaptureRunNormal = 2;

inline constexpr std::array<const char *, 7> kCaptureSpans = {"1.000 s", "0.500 s", "0.200 s", "0.100 s",
                                                              "0.050 s", "0.020 s", "0.010 s"};
inline constexpr std::array<const char *, 2> kCapturePolarities = {"Rising", "Falling"};

struct TriggerSourceEntry {
  const char *text;
  std::int32_t code; // one bit of the instrument's trigger-source code
};
inline constexpr std::array<TriggerSourceEntry, 9> kTriggerSources = {{
    {"Forced", 1},
    {"Voltage", 2},
    {"Current", 4},
    {"Off-Hook", 16},
    {"On-Hook", 32},
    {"In 'A' Rising", 256},
    {"In 'A' Falling", 512},
    {"In 'B' Rising", 1024},
    {"In 'B' Falling", 2048},
}};

// Capture state codes of the status register.
inline constexpr std::int32_t kCaptureStateStopped = 0;
inline constexpr std::int32_t kCaptureStateComplete = 4;

// The state line: "Stopped.", "Pre-Trigger...", "Waiting for trigger...",
// "Acquire...", for state 4 "Transfer data..." when the remembered run mode is
// Normal and "Complete." otherwise, "Capture state:  n" for any other n; after
// "Capture #n, " when the capture number is above 1.
std::string CaptureStateText(std::int32_t captureNumber, std::int32_t state, std::int32_t rememberedRunMode);

// Seconds of a span entry: the leading-number value of its text ("0.200 s" is 0.2).
double CaptureSpanSeconds(std::string_view spanText);

// The 1-based position of the first span entry whose length a is above 0 and
// within 1 % of `lengthSeconds` (|(a - L) / a| < 0.01); nullopt when none is.
std::optional<int> CaptureSpanPosition(double lengthSeconds);

// The 1-based position of the trigger source whose code equals `code`;
// nullopt for a code of no entry (two bits, say).
std::optional<int> TriggerSourcePosition(std::int32_t code);

// The settings this program relies on: sample rate 4 (thousand samples per
// second), one capture buffer, and a download mode that is not 0. Each member
// holds the value to send, or nothing when the instrument's value is right.
struct CaptureSettingsFix {
  std::optional<std::int32_t> sampleRateK;
  std::optional<std::int32_t> bufferCount;
  std::optional<std::int32_t> downloadMode;
  bool any() const { return sampleRateK || bufferCount || downloadMode; }
};
inline constexpr std::int32_t kCaptureSampleRateK = 4;
inline constexpr std::int32_t kCaptureBufferCount = 1;
inline constexpr std::int32_t kCaptureDownloadMode = 5;
CaptureSettingsFix CaptureSettingsToFix(std::int32_t sampleRateK, std::int32_t bufferCount,
                                        std::int32_t downloadMode);

// Whether a settings refresh shows the Run/Stop button stopped. State 0 does.
// State 4 does unless the instrument runs in Normal mode, which captures again
// on its own: a Single capture that completed may be reported with run mode 1
// or with run mode 0 (the instrument has stopped by itself), and both are
// finished. `runMode` is nullopt when the trigger read failed.
bool CaptureShowsStopped(std::int32_t state, std::optional<std::int32_t> runMode);

} // namespace kv
