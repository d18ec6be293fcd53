// An image list of the main window (imglstConfig, imglstLineState,
// imglst1616): pictures by 1-based number, as the panels refer to them.
#pragma once

#include <QImage>

#include <vector>

namespace kv {

struct ImageList {
  std::vector<QImage> images;

  int Count() const { return static_cast<int>(images.size()); }
  // Picture `number` (1-based); a null image when there is none.
  QImage Picture(int number) const {
    return number >= 1 && number <= Count() ? images[static_cast<std::size_t>(number - 1)] : QImage();
  }
};

} // namespace kv
