// A demonstration page with every control of kvControls2, for the gallery
// programs and screenshots.
#pragma once

#include "controls/controls2/kvControls2Export.h"

class QWidget;

namespace kv {

KVCONTROLS2_EXPORT QWidget *kvGalleryPage2(QWidget *parent = nullptr);

} // namespace kv
