// The capture picture of page 5 and the capture blocks the refresh loop hands it.
#include "app/shell/frmMain.h"

#include <QPainter>

namespace kv {

QWidget *frmMain::CreateCapturePicture(QWidget *page) {
  auto *pic = new PictureBox(page);
  pic->setObjectName("picCapture");
  pic->setAccessibleName("Capture graph");
  pic->setAccessibleDescription("picCapture");
  pic->setMinimumHint(QSize(400, 240));
  pic->setPainter([](QPainter &p, const QSize &size) {
    p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, "No capture data");
  });
  return pic;
}

void frmMain::InitCaptureGraph() {}

void frmMain::ProcessCaptureBlock(const std::vector<std::uint8_t> &) {}

} // namespace kv
