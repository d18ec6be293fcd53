// Geometry of the capture graph on its picture, without any drawing: the view
// port, the part of the capture shown (the time window the wheel zooms), the
// trigger marker and its label, and what the cursor read-out reports.
#pragma once

#include "app/graphs/GraphTypes.h"

#include <cstdint>
#include <string>

namespace kv {

inline constexpr double kCaptureViewLeft = 55;
inline constexpr double kCaptureViewTop = 15;
inline constexpr double kCaptureViewMarginX = 110; // left and right together
inline constexpr double kCaptureViewMarginY = 35;  // top and bottom together
inline constexpr double kCaptureViewMinimum = 50;

// Left 55, top 15, width = picture width - 110, height = picture height - 35,
// each at least 50; the picture's own clear command may be used.
GraphViewPort CaptureViewPort(double pictureWidth, double pictureHeight);

// The samples shown, in sample units: First .. First + Count. The whole
// capture is {0, N}.
struct CaptureWindow {
  double First = 0;
  double Count = 0;
  bool operator==(const CaptureWindow &) const = default;
};

// Zoom limits: at least this many samples stay in view.
inline constexpr double kMinWindowSamples = 10;

// The window after zooming by `factor` (> 1 in, < 1 out) about `anchor`
// (a sample position that stays where it is), kept inside 0 .. sampleCount.
CaptureWindow ZoomWindow(const CaptureWindow &window, double anchor, double factor, std::int32_t sampleCount);
// The window moved to start at `first`, kept inside 0 .. sampleCount.
CaptureWindow ScrollWindow(const CaptureWindow &window, double first, std::int32_t sampleCount);
bool IsWholeCapture(const CaptureWindow &window, std::int32_t sampleCount);

// The trigger marker: drawn at x = view left + Offset; the vertical line only
// when Line is set; the label at y = 2, starting at LabelX.
struct TriggerMarker {
  bool Present = false;
  double Offset = 0;
  double X = 0;
  double Time = 0; // seconds from the start of the capture
  bool Line = false;
  std::string Label;
  bool LabelEndsAtMarker = false; // the label stands left of the marker
};

// With e = trigger position - 1 samples: offset = e / N of the view width
// (raised to 0 when negative), time = e / rate * 0.001 s, the line when the
// time is not negative, and the label "0.000" + "s", with "<< " in front when
// the trigger came before the capture. In a zoomed window the offset follows
// the window, and a trigger outside it gets no line.
TriggerMarker ComputeTriggerMarker(std::int32_t triggerPosition, std::int32_t sampleCount,
                                   std::int32_t sampleRate, const GraphViewPort &view,
                                   const CaptureWindow &window);
// Where the label starts, given its width.
double TriggerLabelLeft(const TriggerMarker &marker, double labelWidth);

// The sample under a position of the view port: the one whose interval
// [i, i + 1) holds the sample position there. -1 outside the view port.
struct CaptureReading {
  std::int32_t Sample = -1;
  double Time = 0; // seconds at the position
};
CaptureReading ReadingAt(double x, double y, const GraphViewPort &view, const CaptureWindow &window,
                         std::int32_t sampleCount, double sampleTime);

} // namespace kv
