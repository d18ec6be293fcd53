// The pictures of the line-state image list: a desk telephone with its handset
// on the cradle (picture 1, on-hook) and lifted (picture 2, off-hook). Drawn
// at twice their size in device-independent pixels, so they stay crisp on
// screens scaled to 200 %.
#pragma once

#include "app/panels/ImageList.h"

#include <QImage>

namespace kv {

inline constexpr int kLineStatePictureSize = 48; // device-independent pixels

QImage lineStatePicture(bool offHook);
// Picture 1 on-hook, picture 2 off-hook.
ImageList lineStatePictures();

} // namespace kv
