#!/usr/bin/env bash
# Fails when a POSIX or Win32 system header is included outside the platform
# folders: every folder named posix/ or win32/ (app/transport/posix,
# app/utility/win32, cli/posix, ...). Checked: the code that goes into both
# platforms' builds, app/, controls/ and cli/. Left out: sim/ (kv5220-sim
# serves a pseudo-terminal and is Linux only), tests/, bench/ and fuzz/ (the
# rigs that start processes and pseudo-terminals; the Windows build compiles
# only the tests that need none).
#   check-platform-includes.sh [SOURCE-ROOT]
set -euo pipefail
root=${1:-$(dirname "$(readlink -f "$0")")/..}
cd "$root"
headers='termios|unistd|poll|fcntl|windows|winbase|winioctl|io|grp|pwd|pty|langinfo|sys/(ioctl|file|stat|signalfd|wait|resource|types)'
found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($headers)\.h>" \
          --include='*.cpp' --include='*.h' --include='*.hpp' app controls cli 2>/dev/null |
        grep -vE '^[^:]*/(posix|win32)/' || true)
if [ -n "$found" ]; then
  echo "System headers outside the platform folders (posix/, win32/):" >&2
  echo "$found" >&2
  exit 1
fi
echo "no POSIX or Win32 header outside the platform folders"
