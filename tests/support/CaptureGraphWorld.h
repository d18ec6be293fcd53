// A Capture page for graph tests: the picture with its two scroll bars laid
// out as the main window lays them out, a capture graph bound to them, and a
// connection object whose error queue takes the decoding errors.
#pragma once

#include "app/graphs/ui/clsCaptureGraph.h"
#include "app/graphs/ui/qtCapturePicture.h"
#include "app/protocol/modApiSystem.h"
#include "controls/controls2/kvScrollBar.h"
#include "support/CaptureFrames.h"
#include "support/RecordingMessageBox.h"
#include "support/ScriptedFileDialog.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cmath>
#include <functional>
#include <vector>

namespace kvtest {

class CapturePage : public QWidget {
public:
  static constexpr int kBar = 17;

  CapturePage(kv::ApiSystem &api, int width, int height) : graph(api, lib, boxes) {
    lib.setMessageBox(&boxes);
    lib.File_Dialog_SetCmControl(&dialog);
    setObjectName("CapturePage");
    pic = new kv::CapturePicture(this);
    scrHori = new kv::kvScrollBar(this);
    scrVert = new kv::kvScrollBar(this);
    scrHori->setObjectName("scrCapture_1");
    scrVert->setObjectName("scrCapture_0");
    graph.Init(pic, scrHori, scrVert);
    resize(width, height);
    layoutChildren(); // a hidden page gets its resize event only when shown
  }

  kv::CapturePicture *pic = nullptr;
  kv::kvScrollBar *scrHori = nullptr;
  kv::kvScrollBar *scrVert = nullptr;
  // The file dialog and message boxes of the context menu's saves.
  RecordingMessageBox boxes;
  ScriptedFileDialog dialog;
  kv::cls_BigLib lib;
  kv::clsCaptureGraph graph;

protected:
  // The picture keeps its place, the vertical bar stands at its right edge and
  // the horizontal bar under it.
  void resizeEvent(QResizeEvent *) override { layoutChildren(); }

  void layoutChildren() {
    const int w = std::max(width() - 8 - kBar, 50);
    const int h = std::max(height() - 8 - kBar, 50);
    pic->setGeometry(4, 4, w, h);
    scrVert->setGeometry(4 + w, 4, kBar, h);
    scrHori->setGeometry(4, 4 + h, w, kBar);
  }
};

struct GraphWorld {
  kv::CommLog log;
  kv::PortMap ports{nullptr, nullptr, nullptr};
  kv::ApiSystem api{log, ports, kv::SystemClock::instance()};
};

// The colour of a picture pixel, in picture units.
inline QColor pixelAt(const kv::CapturePicture &pic, double x, double y) {
  const QImage &img = pic.image();
  const double r = img.devicePixelRatio();
  return img.pixelColor(static_cast<int>(x * r), static_cast<int>(y * r));
}

// Whether any pixel within `radius` units of (x, y) satisfies `test`.
inline bool anyPixelNear(const kv::CapturePicture &pic, double x, double y, int radius,
                         const std::function<bool(const QColor &)> &test) {
  const QImage &img = pic.image();
  const double r = img.devicePixelRatio();
  const int cx = static_cast<int>(std::lround(x * r));
  const int cy = static_cast<int>(std::lround(y * r));
  const int d = static_cast<int>(std::ceil(radius * r));
  for (int py = cy - d; py <= cy + d; ++py) {
    for (int px = cx - d; px <= cx + d; ++px) {
      if (px >= 0 && py >= 0 && px < img.width() && py < img.height() && test(img.pixelColor(px, py))) {
        return true;
      }
    }
  }
  return false;
}

inline bool isVoltageTrace(const QColor &c) { return c.green() == 255 && c.red() == 128; }
// The current trace is merged (or-ed) with the picture: its blue is always full.
inline bool isCurrentTrace(const QColor &c) { return c.blue() == 255 && c.red() < 255; }
inline bool isWhite(const QColor &c) { return c == QColor(255, 255, 255); }
// Text is drawn smoothed: its strokes are light rather than exactly white.
inline bool isLight(const QColor &c) { return c.red() > 180 && c.green() > 180 && c.blue() > 180; }
inline bool isBackground(const QColor &c) { return c == QColor(64, 64, 64); }

} // namespace kvtest
