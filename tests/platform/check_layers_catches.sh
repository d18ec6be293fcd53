#!/usr/bin/env bash
# The layer check on made-up trees: it passes a tree that keeps the layers and
# fails each way of breaking them.
#   check_layers_catches.sh CHECK-SCRIPT WORK-DIR
set -euo pipefail
check=$1 tree=$2 name=check_layers_catches
fresh() {
  rm -rf "$tree"
  mkdir -p "$tree/app/trend/ui" "$tree/app/panels" "$tree/app/shell" "$tree/controls/controls1"
  printf '#include <QWidget>\n#include "app/trend/TrendRange.h"\n' >"$tree/app/trend/ui/frmTrend.cpp"
  printf '#include <QtCore/QString>\n#include "controls/controls1/kvLabel.h"\n' >"$tree/app/panels/clsPanel.cpp"
  printf '#include <QMainWindow>\n#include "app/trend/ui/frmTrend.h"\n' >"$tree/app/shell/frmMain.cpp"
  printf '#include <string>\n#include "app/trend/TrendRange.h"\n// a <QWidget> in a comment\n' >"$tree/app/trend/TrendRange.cpp"
  printf '#include <QWidget>\n' >"$tree/controls/controls1/kvLabel.cpp"
}
source "$(dirname "$0")/catches_driver.sh"
expect_catches 'app/trend/TrendRange.cpp:#include <QString>' 'app/protocol/Frame.h:  #  include <QtCore/QByteArray>' \
               'app/trend/TrendRange.h:#include "app/trend/ui/frmTrend.h"' 'app/utility/Text.cpp:#include "app/shell/AppWorld.h"' \
               'app/registers/Read.cpp:#include "app/panels/clsGenerator.h"' 'app/graphs/Scale.cpp:#include "controls/common/kvColor.h"' \
               'controls/controls1/kvLabel.cpp:#include "app/utility/NumberText.h"'
echo "the layer check passes the layers and catches every include across them"
