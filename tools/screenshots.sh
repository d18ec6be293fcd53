#!/usr/bin/env bash
# Pictures of the main window's six pages for the README, taken from the real
# program on the simulated instrument (offscreen, nothing drawn by hand).
#   tools/screenshots.sh [PROGRAM] [FOLDER]
# PROGRAM defaults to build/app/Kv5220Ctl (build it first: ./kv build),
# FOLDER to docs/screenshots.
set -euo pipefail
root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
exe=${1:-$root/build/app/Kv5220Ctl}
out=${2:-$root/docs/screenshots}
[ -x "$exe" ] || { echo "screenshots: $exe is not built (./kv build)" >&2; exit 1; }
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# A fresh configuration each time, so the pictures never show this machine's settings.
export QT_QPA_PLATFORM=offscreen HOME=$tmp XDG_CONFIG_HOME=$tmp/.config XDG_DATA_HOME=$tmp/.local/share
pages=(general terminals settings input-output capture connection)
for i in "${!pages[@]}"; do
  file=$out/${pages[$i]}.png
  "$exe" --simulate --ini "$tmp/Kv5220Ctl.ini" --page $((i + 1)) --screenshot "$file"
  echo "$file"
done
