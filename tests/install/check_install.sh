#!/usr/bin/env bash
# Checks an installed Kv5220Ctl (a staging folder made by `cmake --install
# --prefix STAGE`, or a .deb extracted with `dpkg-deb -x` and its usr folder).
#   check_install.sh WHAT STAGE VERSION [MIME_PROBE]
# WHAT: programs | gui | desktop | appstream | mime | manpages
# Exit 0 passed, 1 failed, 77 skipped (a tool the check needs is absent).
set -uo pipefail
what=$1 stage=$2 version=$3 probe=${4:-}
id=com.korvella.kv5220ctl
fail=0
bad() { echo "FAIL: $*" >&2; fail=1; }
need() { command -v "$1" >/dev/null || { echo "SKIP: $1 is not installed"; exit 77; }; }
[ -d "$stage" ] || { echo "FAIL: no staging folder $stage" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The programs write their INI and logs here, never into the user's home.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share
export XDG_RUNTIME_DIR=$tmp/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset LD_LIBRARY_PATH

case "$what" in
programs)
  # The private libraries: below the multiarch folder where the platform has one.
  libdir=$(cd "$stage" && ls -d lib/*/kv5220ctl lib/kv5220ctl 2>/dev/null | head -1)
  [ -n "$libdir" ] || bad "no private library folder (lib/<multiarch>/kv5220ctl or lib/kv5220ctl)"
  for f in bin/Kv5220Ctl bin/kv5220 bin/kv5220-sim "$libdir/libkvControls.so" \
           "$libdir/libkvControls2.so" "$libdir/libkvLevelMtr.so" \
           share/kv5220ctl/Help/README.txt share/kv5220ctl/Firmware/README.txt \
           share/doc/kv5220ctl/copyright; do
    [ -e "$stage/$f" ] || bad "$f is not installed"
  done
  # The libraries are found through the programs' own relative search path,
  # never the build folder: the staging folder still works once moved.
  if command -v readelf >/dev/null; then
    for f in "$stage"/bin/Kv5220Ctl "$stage"/bin/kv5220 "$stage"/bin/kv5220-sim "$stage/$libdir"/*.so; do
      rp=$(readelf -d "$f" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
      case "$rp" in *'$ORIGIN'*|'') ;; *) bad "$f searches $rp" ;; esac
      case "$rp" in *"$PWD"*|*/build*) bad "$f searches the build folder: $rp" ;; esac
    done
  fi
  cp -a "$stage" "$tmp/moved"
  for p in Kv5220Ctl kv5220 kv5220-sim; do
    out=$("$tmp/moved/bin/$p" --version 2>"$tmp/err.txt") || bad "$p --version failed: $out $(cat "$tmp/err.txt")"
    [ "$out" = "$p $version" ] || bad "$p --version says '$out', not '$p $version'"
  done
  # In a terminal with no display at all (ssh, a package check) the texts still print.
  out=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$tmp/moved/bin/Kv5220Ctl" --version 2>&1) ||
    bad "Kv5220Ctl --version without a display failed: $out"
  help=$("$tmp/moved/bin/Kv5220Ctl" --help 2>&1)
  for o in --simulate --simulate-if-no-port --ini --screenshot --page '\[file\]'; do
    grep -q -e "$o" <<<"$help" || bad "Kv5220Ctl --help does not list $o"
  done
  ;;
gui)
  # Starts offscreen on the simulated instrument, shows the Connection page,
  # saves a picture of the window and quits by itself.
  shot=$tmp/window.png
  timeout 60 "$stage/bin/Kv5220Ctl" --simulate --ini "$tmp/Kv5220Ctl.ini" --screenshot "$shot" --page 6 \
    >"$tmp/out.txt" 2>&1
  rc=$?
  [ $rc -eq 0 ] || { cat "$tmp/out.txt" >&2; bad "Kv5220Ctl exited with $rc"; }
  [ "$(head -c 8 "$shot" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    bad "no PNG picture was saved"
  [ "$(stat -c %s "$shot" 2>/dev/null || echo 0)" -gt 10000 ] || bad "the picture is nearly empty"
  grep -q 'PortName=COM: ' "$tmp/Kv5220Ctl.ini" || bad "it did not connect to the simulated instrument"
  ;;
desktop)
  desk=$stage/share/applications/$id.desktop
  [ -f "$desk" ] || { bad "no $id.desktop"; exit 1; }
  grep -qx 'Exec=Kv5220Ctl %f' "$desk" || bad "Exec is not 'Kv5220Ctl %f'"
  grep -qx "Icon=$id" "$desk" || bad "the icon is not $id"
  grep -qx 'MimeType=application/x-kv5220ctl-settings;' "$desk" || bad "the settings type is not offered"
  for f in scalable/apps/$id.svg 16x16/apps/$id.png 32x32/apps/$id.png 48x48/apps/$id.png \
           64x64/apps/$id.png 128x128/apps/$id.png 256x256/apps/$id.png; do
    [ -s "$stage/share/icons/hicolor/$f" ] || bad "icon $f is missing"
  done
  if command -v file >/dev/null; then
    for s in 16 24 32 48 64 128 256; do
      file "$stage/share/icons/hicolor/${s}x$s/apps/$id.png" | grep -q "$s x $s" || bad "the ${s}px icon is not ${s}x$s"
    done
  fi
  need desktop-file-validate
  desktop-file-validate "$desk" || bad "desktop-file-validate refuses $desk"
  ;;
appstream)
  meta=$stage/share/metainfo/$id.metainfo.xml
  [ -f "$meta" ] || { bad "no metainfo"; exit 1; }
  grep -q "<release version=\"$version\"" "$meta" || bad "the metainfo's release is not $version"
  grep -q '<screenshot' "$meta" || bad "the metainfo has no screenshot"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$meta" || bad "no launchable"
  grep -q "<project_license>GPL-3.0-or-later</project_license>" "$meta" || bad "the metainfo does not name the licence"
  need appstreamcli
  appstreamcli validate --no-net "$meta" || bad "appstreamcli refuses the metainfo"
  ;;
mime)
  xml=$stage/share/mime/packages/$id.xml
  [ -f "$xml" ] || { bad "no shared-mime-info entry"; exit 1; }
  if command -v xmllint >/dev/null; then xmllint --noout "$xml" || bad "the MIME entry is not well-formed XML"; fi
  need update-mime-database
  [ -x "$probe" ] || { echo "SKIP: no MIME probe"; exit 77; }
  # A database of our entry alone, as a desktop builds it at install time.
  mkdir -p "$tmp/share/mime/packages"
  cp "$xml" "$tmp/share/mime/packages/"
  update-mime-database "$tmp/share/mime" >"$tmp/umd.txt" 2>&1 ||
    { cat "$tmp/umd.txt" >&2; bad "update-mime-database refuses the entry"; }
  dirs=$tmp/share
  [ -f /usr/share/mime/mime.cache ] && dirs=$dirs:/usr/share
  printf 'Kv5220Ctl:2:%s:2026-12-13:10-00-00\r\n! DEVINFO\r\n' "$version" >"$tmp/bench-setup"
  printf 'Kv5220Ctl:2:%s:2026-12-13:10-00-00\r\n' "$version" >"$tmp/bench-setup.dat"
  printf 'just some notes\n' >"$tmp/notes"
  mapfile -t types < <(XDG_DATA_DIRS=$dirs "$probe" "$tmp/bench-setup" "$tmp/bench-setup.dat" "$tmp/notes")
  [ "${types[0]:-}" = application/x-kv5220ctl-settings ] || bad "a settings file without .dat is ${types[0]:-nothing}"
  [ "${types[1]:-}" = application/x-kv5220ctl-settings ] || bad "a .dat settings file is ${types[1]:-nothing}"
  [ "${types[2]:-}" != application/x-kv5220ctl-settings ] || bad "plain text is taken for a settings file"
  ;;
manpages)
  for p in Kv5220Ctl kv5220 kv5220-sim; do
    page=$(ls "$stage/share/man/man1/$p.1"* 2>/dev/null | head -n1)
    [ -n "$page" ] || { bad "no man page for $p"; continue; }
    text=$(zcat -f "$page" | sed 's/\\-/-/g')
    grep -q "^\.TH .*$version" <<<"$text" || bad "$p.1 does not name version $version"
    # Every option the program's own --help names is in its manual.
    opts=$("$stage/bin/$p" --help 2>&1 | grep -o -e '--[a-z][a-z-]*' | sort -u)
    [ -n "$opts" ] || bad "$p --help names no options"
    for o in $opts; do
      grep -qF -e "$o" <<<"$text" || bad "$p.1 does not describe $o"
    done
  done
  need man
  for p in Kv5220Ctl kv5220 kv5220-sim; do
    page=$(ls "$stage/share/man/man1/$p.1"* 2>/dev/null | head -n1)
    [ -n "$page" ] || continue
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || bad "$p.1: $warnings"
  done
  ;;
*)
  echo "unknown check $what" >&2; exit 2 ;;
esac
exit $fail
