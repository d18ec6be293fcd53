/*
 * Turns the Capture page's register values into what the page shows and sends: the state line, the
 * list positions for a capture length and a trigger code, the settings to correct, and whether the
 * Run/Stop button reads stopped. Each function stands alone and takes only plain values.
 */
#include "app/registers/CaptureDisplay.h"

#include "app/utility/NumberParse.h"

#include <cmath>

namespace kv {

std::string CaptureStateText(std::int32_t captureNumber, std::int32_t state, std::int32_t rememberedRunMode) {
  std::string text;
  switch (state) {
  case 0:
    text = "Stopped.";
    break;
  case 1:
    text = "Pre-Trigger...";
    break;
  case 2:
    text = "Waiting for trigger...";
    break;
  case 3:
    text = "Acquire...";
    break;
  case 4:
    // State 4 reads as still moving data only in Normal mode; any other remembered mode counts as
    // finished.
    text = rememberedRunMode == kCaptureRunNormal ? "Transfer data..." : "Complete.";
    break;
  default:
    text = "Capture state:  " + std::to_string(state);
    break;
  }
  // A capture number of 1 or less gets no prefix; 3 with state 2 gives "Capture #3, Waiting for
  // trigger...".
  if (captureNumber > 1) {
    text = "Capture #" + std::to_string(captureNumber) + ", " + text;
  }
  return text;
}

double CaptureSpanSeconds(std::string_view spanText) { return leadingNumberParse(spanText); }

std::optional<int> CaptureSpanPosition(double lengthSeconds) {
  for (std::size_t i = 0; i < kCaptureSpans.size(); ++i) {
    const double a = CaptureSpanSeconds(kCaptureSpans[i]);
    // The tolerance is relative to the span: 0.2005 s against 0.200 s is off by 0.25 %, so it
    // matches position 3.
    if (a > 0 && std::fabs((a - lengthSeconds) / a) < 0.01) {
      return static_cast<int>(i) + 1;
    }
  }
  return std::nullopt;
}

std::optional<int> TriggerSourcePosition(std::int32_t code) {
  for (std::size_t i = 0; i < kTriggerSources.size(); ++i) {
    if (kTriggerSources[i].code == code) {
      return static_cast<int>(i) + 1;
    }
  }
  return std::nullopt;
}

CaptureSettingsFix CaptureSettingsToFix(std::int32_t sampleRateK, std::int32_t bufferCount,
                                        std::int32_t downloadMode) {
  CaptureSettingsFix fix;
  if (sampleRateK != kCaptureSampleRateK) {
    fix.sampleRateK = kCaptureSampleRateK;
  }
  if (bufferCount != kCaptureBufferCount) {
    fix.bufferCount = kCaptureBufferCount;
  }
  // Any non-zero download mode is accepted; only 0 is replaced.
  if (downloadMode == 0) {
    fix.downloadMode = kCaptureDownloadMode;
  }
  return fix;
}

bool CaptureShowsStopped(std::int32_t state, std::optional<std::int32_t> runMode) {
  if (state == kCaptureStateStopped) {
    return true;
  }
  return state == kCaptureStateComplete && runMode && *runMode != kCaptureRunNormal;
}

} // namespace kv
