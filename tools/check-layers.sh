#!/usr/bin/env bash
# Fails when a file breaks the layering:
#  - the core (app/ but the ui/ subfolders, panels/ and shell/) includes a Qt
#    header or a header of the Qt side, so it would no longer build without Qt
#    (for kv5220, the Windows build and the simulator);
#  - the control libraries (controls/) include anything of app/: they are
#    general widgets and know nothing of the instrument.
#   check-layers.sh [SOURCE-ROOT]
set -euo pipefail
root=${1:-$(dirname "$(readlink -f "$0")")/..}
cd "$root"
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*'
core_files() {
  find app -type f \( -name '*.cpp' -o -name '*.h' \) \
    -not -path '*/ui/*' -not -path 'app/panels/*' -not -path 'app/shell/*' | sort
}
found=$(core_files | xargs -r grep -nE "$include(<Q[A-Za-z]*[>/]|\"(app/[a-z]+/ui|app/panels|app/shell|controls)/)" || true)
if [ -n "$found" ]; then
  echo "Qt in the core (outside ui/, panels/ and shell/):" >&2
  echo "$found" >&2
  exit 1
fi
found=$(grep -rnE "$include\"app/" --include='*.cpp' --include='*.h' controls 2>/dev/null || true)
if [ -n "$found" ]; then
  echo "Program headers in the control libraries:" >&2
  echo "$found" >&2
  exit 1
fi
echo "the core has no Qt and the control libraries know nothing of the program"
