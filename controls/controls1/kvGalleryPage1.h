// A demonstration page with every control of kvControls, for the gallery
// programs and screenshots.
#pragma once

#include "controls/controls1/kvControlsExport.h"

class QWidget;

namespace kv {

KVCONTROLS_EXPORT QWidget *kvGalleryPage1(QWidget *parent = nullptr);

} // namespace kv
