// The capture picture of page 5 and the capture blocks the refresh loop hands it.
#include "app/shell/frmMain.h"

#include "app/graphs/ui/clsCaptureGraph.h"
#include "app/graphs/ui/qtCapturePicture.h"
#include "app/shell/AppWorld.h"

namespace kv {

// Builds the capture picture on the given page, named for lookup and accessibility, and never laid
// out smaller than 400 by 240 pixels.
QWidget *frmMain::CreateCapturePicture(QWidget *page) {
  auto *pic = new CapturePicture(page);
  pic->setObjectName("picCapture");
  pic->setAccessibleName("Capture graph");
  pic->setAccessibleDescription("picCapture");
  pic->setMinimumSize(400, 240);
  return pic;
}

void frmMain::InitCaptureGraph() {
  captureGraph_ = std::make_unique<clsCaptureGraph>(world_.api(), world_.bigLib(), world_.messageBox());
  // The cast holds only for a picCapture made by CreateCapturePicture, so that must run first.
  captureGraph_->Init(static_cast<CapturePicture *>(picCapture), scrCapture[1], scrCapture[0]);
}

void frmMain::ProcessCaptureBlock(const std::vector<std::uint8_t> &bytes) {
  // Each block is decoded for the current device and drawn at once.
  captureGraph_->ProcessCapture(deviceId_, bytes);
  captureGraph_->Redraw();
}

} // namespace kv
