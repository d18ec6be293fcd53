// The control types the panels drive, in one place so every panel header
// names them the same way.
#pragma once

#include "app/panels/ImageList.h"
#include "app/panels/PictureBox.h"
#include "app/panels/SettingBox.h"
#include "controls/controls1/kvCheckBox.h"
#include "controls/controls1/kvCommandButton.h"
#include "controls/controls1/kvImage.h"
#include "controls/controls1/kvLabel.h"
#include "controls/controls2/kvComboBox.h"
#include "controls/levelmeter/kvLevelMeter.h"
