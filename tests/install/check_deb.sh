#!/usr/bin/env bash
# Checks the .deb that `cpack -G DEB` made: its control fields and file list
# (dpkg-deb -f / -c), then the programs and desktop files from the package
# extracted into a temporary folder (dpkg-deb -x; nothing is installed).
#   check_deb.sh PACKAGE.deb VERSION [MIME_PROBE]
set -uo pipefail
deb=$1 version=$2 probe=${3:-}
here=$(dirname "$(readlink -f "$0")")
fail=0
bad() { echo "FAIL: $*" >&2; fail=1; }
[ -f "$deb" ] || { echo "FAIL: no package $deb" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kv5220ctl ] || bad "the package is called '$(field Package)'"
[ "$(field Version)" = "$version" ] || bad "the package version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || bad "architecture '$(field Architecture)'"
depends=$(field Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6; do
  grep -qxF -e "$lib" <<<"$names" || bad "Depends does not name $lib"
done
grep -q kvControls <<<"$depends" && bad "Depends names the package's own private libraries"

list=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
# Private libraries below the multiarch folder: no ldconfig needed for them.
libdir=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/kv5220ctl
for f in /usr/bin/Kv5220Ctl /usr/bin/kv5220 /usr/bin/kv5220-sim \
         $libdir/libkvControls.so $libdir/libkvControls2.so $libdir/libkvLevelMtr.so \
         /usr/share/doc/kv5220ctl/copyright /usr/share/doc/kv5220ctl/changelog.gz \
         /usr/share/kv5220ctl/Help/README.txt /usr/share/kv5220ctl/Firmware/README.txt \
         /usr/share/applications/com.korvella.kv5220ctl.desktop \
         /usr/share/metainfo/com.korvella.kv5220ctl.metainfo.xml \
         /usr/share/mime/packages/com.korvella.kv5220ctl.xml \
         /usr/share/icons/hicolor/scalable/apps/com.korvella.kv5220ctl.svg \
         /usr/share/icons/hicolor/48x48/apps/com.korvella.kv5220ctl.png \
         /usr/share/man/man1/Kv5220Ctl.1.gz /usr/share/man/man1/kv5220.1.gz /usr/share/man/man1/kv5220-sim.1.gz; do
  grep -qx -- "$f" <<<"$list" || bad "the package lacks $f"
done
# Nothing outside /usr, nothing of the build (headers, static libraries, tests).
grep -vE '^/(usr(/.*)?)?/?$' <<<"$list" | grep -q . && bad "files outside /usr: $(grep -vE '^/(usr(/.*)?)?/?$' <<<"$list" | head -3)"
grep -qE '\.(a|h)$|/test_|/bench_|kvgallery' <<<"$list" && bad "build files in the package"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
dpkg-deb -x "$deb" "$tmp/root" || bad "dpkg-deb -x failed"
# The maintainer scripts: none calls ldconfig (the libraries are private).
dpkg-deb -e "$deb" "$tmp/control" || bad "dpkg-deb -e failed"
for script in preinst postinst prerm postrm; do
  [ -f "$tmp/control/$script" ] && grep -q ldconfig "$tmp/control/$script" && bad "$script calls ldconfig"
done
# The copyright file is machine-readable and names the licence; the changelog
# is compressed as Debian wants it and begins with this version.
doc=$tmp/root/usr/share/doc/kv5220ctl
head -1 "$doc/copyright" 2>/dev/null | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  bad "the copyright file is not in the machine-readable format"
grep -q '^License: GPL-3.0-or-later' "$doc/copyright" 2>/dev/null || bad "the copyright file does not name GPL-3.0-or-later"
gzip -t "$doc/changelog.gz" 2>/dev/null || bad "changelog.gz is not gzip"
zcat "$doc/changelog.gz" 2>/dev/null | head -1 | grep -q "^kv5220ctl ($version) " || bad "the changelog does not begin with $version"
# lintian, when installed (./kv package installs it): no errors.
if command -v lintian >/dev/null; then
  lintian --fail-on error "$deb" || bad "lintian reports errors"
else
  echo "deb lintian: skipped (not installed)"
fi
for what in programs gui desktop appstream mime manpages; do
  bash "$here/check_install.sh" "$what" "$tmp/root/usr" "$version" "$probe"
  case $? in 0) echo "deb $what: passed" ;; 77) echo "deb $what: skipped" ;; *) bad "deb $what" ;; esac
done
[ $fail -eq 0 ] && echo "package $deb: passed"
exit $fail
