#!/usr/bin/env bash
# The platform include check on made-up trees: it passes the platform folders'
# own includes and fails each kind of include outside them.
#   check_catches.sh CHECK-SCRIPT WORK-DIR
set -euo pipefail
check=$1 tree=$2 name=check_catches
fresh() {
  rm -rf "$tree"
  mkdir -p "$tree/app/transport/posix" "$tree/app/transport/win32" "$tree/cli/win32" "$tree/controls/common"
  printf '#include <termios.h>\n#include <unistd.h>\n' >"$tree/app/transport/posix/Port.cpp"
  printf '#include <windows.h>\n' >"$tree/app/transport/win32/Port.cpp"
  printf '#include <io.h>\n' >"$tree/cli/win32/Console.cpp"
  printf '#include <string>\n#include "app/transport/posix/Port.h"\n' >"$tree/app/transport/Common.cpp"
}
source "$(dirname "$0")/catches_driver.sh"
expect_catches 'app/transport/Common.cpp:#include <poll.h>' 'cli/Tool.cpp:  #  include <windows.h>' \
               'controls/common/Draw.h:#include <fcntl.h>' 'app/utility/File.cpp:#include <sys/stat.h>'
echo "the check passes the platform folders and catches every include outside them"
