/*
 * Computes the capture graph's geometry: the view port, the window of samples shown, the trigger
 * marker and the cursor read-out. Windows are kept in sample units. ZoomWindow normalises through
 * ScrollWindow before and after scaling. ComputeTriggerMarker and ReadingAt map between sample
 * positions and view x through the same First/Count window.
 */
#include "app/graphs/CaptureGraphView.h"

#include "app/utility/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kv {

GraphViewPort CaptureViewPort(double pictureWidth, double pictureHeight) {
  return {kCaptureViewLeft, kCaptureViewTop, std::max(pictureWidth - kCaptureViewMarginX, kCaptureViewMinimum),
          std::max(pictureHeight - kCaptureViewMarginY, kCaptureViewMinimum), true};
}

CaptureWindow ScrollWindow(const CaptureWindow &window, double first, std::int32_t sampleCount) {
  const double n = std::max(0, sampleCount);
  CaptureWindow w = window;
  // Taking the min with N keeps the lower clamp bound at or below the upper for captures of fewer
  // than 10 samples; a non-finite Count shows the whole capture.
  w.Count = std::isfinite(w.Count) ? std::clamp(w.Count, std::min(kMinWindowSamples, n), n) : n;
  // Example: N = 1000, Count = 200, first = 900 gives First = 800, the last start that keeps the
  // window inside.
  w.First = std::isfinite(first) ? std::clamp(first, 0.0, n - w.Count) : 0.0;
  return w;
}

CaptureWindow ZoomWindow(const CaptureWindow &window, double anchor, double factor, std::int32_t sampleCount) {
  const double n = std::max(0, sampleCount);
  const CaptureWindow from = ScrollWindow(window, window.First, sampleCount);
  if (!(factor > 0) || !std::isfinite(factor) || !(from.Count > 0) || !std::isfinite(anchor)) {
    return ScrollWindow({0, n}, 0, sampleCount);
  }
  const double count = std::clamp(from.Count / factor, std::min(kMinWindowSamples, n), n);
  anchor = std::clamp(anchor, from.First, from.First + from.Count);
  // The anchor keeps its fraction of the window: {0, 1000} zoomed by 2 about 500 gives count 500
  // and first 500 − 500 × 500 / 1000 = 250.
  const double first = anchor - (anchor - from.First) * count / from.Count;
  return ScrollWindow({first, count}, first, sampleCount);
}

bool IsWholeCapture(const CaptureWindow &window, std::int32_t sampleCount) {
  return window.First <= 0 && window.Count >= sampleCount;
}

TriggerMarker ComputeTriggerMarker(std::int32_t triggerPosition, std::int32_t sampleCount,
                                   std::int32_t sampleRate, const GraphViewPort &view,
                                   const CaptureWindow &window) {
  TriggerMarker m;
  if (sampleCount <= 0 || sampleRate <= 0) {
    return m;
  }
  m.Present = true;
  const double e = static_cast<double>(triggerPosition) - 1.0;
  if (IsWholeCapture(window, sampleCount) || !(window.Count > 0)) {
    // Example: trigger position 501, N = 1000, width 800: e = 500 and offset 400, which is not
    // below half the width, so the label stands left of the marker.
    m.Offset = e / sampleCount * view.Width;
  } else {
    m.Offset = (e - window.First) / window.Count * view.Width;
  }
  // Taken before the clamp, which would pin an outside trigger to an edge and make it look inside.
  const bool inWindow = m.Offset >= 0 && m.Offset <= view.Width;
  m.Offset = std::clamp(m.Offset, 0.0, view.Width);
  m.X = view.Left + m.Offset;
  m.Time = e / sampleRate * 0.001;
  m.Line = m.Time >= 0 && inWindow;
  m.Label = (m.Time < 0 ? "<< " : "") + displayNumberText(m.Time, "0.000") + "s";
  m.LabelEndsAtMarker = !(m.Offset < view.Width / 2);
  return m;
}

double TriggerLabelLeft(const TriggerMarker &marker, double labelWidth) {
  return marker.LabelEndsAtMarker ? marker.X - 6 - labelWidth : marker.X + 6;
}

CaptureReading ReadingAt(double x, double y, const GraphViewPort &view, const CaptureWindow &window,
                         std::int32_t sampleCount, double sampleTime) {
  CaptureReading r;
  if (sampleCount <= 0 || x < view.Left || x > view.Left + view.Width || y < view.Top ||
      y > view.Top + view.Height || !(view.Width > 0)) {
    return r;
  }
  // Example: left 55, width 800, window {250, 500}, x = 455: position = 250 + 0.5 × 500 = 500, so
  // sample 500.
  const double position = window.First + (x - view.Left) / view.Width * window.Count;
  r.Sample = std::clamp(static_cast<std::int32_t>(std::floor(position)), 0, sampleCount - 1);
  r.Time = position * sampleTime;
  return r;
}

} // namespace kv
