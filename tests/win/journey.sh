#!/usr/bin/env bash
# kv5220.exe under Wine against the simulated instrument, beside the Linux
# kv5220 doing the same: each drives a kv5220-sim of its own on a
# pseudo-terminal (the Windows one as COM1, through Wine's port table), and
# what each sim received and sent, the capture file and the measurement CSV
# must be the same. Then Ctrl-C must end a Windows run at once with 130.
#   journey.sh LINUX-kv5220 LINUX-kv5220-sim kv5220.exe WINE WORK-DIR
set -euo pipefail

linux_tool=$1 sim=$2 windows_tool=$3 wine=$4 work=$5
export WINEPREFIX="${WINEPREFIX:-$work/wineprefix}" WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY
wineserver=$(dirname "$(readlink -f "$(command -v "$wine")")")/wineserver
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=wineserver

fail() { echo "journey: $*" >&2; exit 1; }

rm -rf "$work/linux" "$work/windows"
mkdir -p "$work/linux" "$work/windows"
: >"$work/empty.ini"
simpid=
stop_sim() {
  if [ -n "$simpid" ]; then
    kill -TERM "$simpid" 2>/dev/null || true
    wait "$simpid" 2>/dev/null || true
    simpid=
  fi
}
trap 'stop_sim; "$wineserver" -k >/dev/null 2>&1 || true' EXIT

start_sim() { # side
  "$sim" --transcript "$work/$1/transcript.txt" --link "$work/$1/instrument" >"$work/$1/sim.out" &
  simpid=$!
  for _ in $(seq 100); do
    [ -s "$work/$1/sim.out" ] && [ -e "$work/$1/instrument" ] && return 0
    sleep 0.05
  done
  fail "the simulated instrument did not start"
}

# Wine's COM1 is the Windows side's link to its simulator (the link stays; the
# simulator behind it is new each run). Wine takes its port table when its
# server starts, so the server is stopped after the change.
if [ ! -f "$WINEPREFIX/system.reg" ] || ! grep -q "\"COM1\"=\"$work/windows/instrument\"" "$WINEPREFIX/system.reg"; then
  "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM1 /t REG_SZ /d "$work/windows/instrument" /f >/dev/null
fi
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w >/dev/null 2>&1 || true
# One server for every run below, its own output kept out of theirs.
"$wineserver" -p >/dev/null 2>&1

cat >"$work/double.cad" <<'CADENCE'
NAME Double Ringing
Loop
  On 700 Off 600 On 700 Off 4000
LoopEnd
CADENCE

journey() { # side, tool command...
  local side=$1; shift
  local out="$work/$side"
  start_sim "$side"
  local port=("--port" "$out/instrument")
  [ "$side" = windows ] && port=("--port" "COM: 1")
  run() { "$@" >>"$out/stdout.txt" 2>>"$out/stderr.txt" || fail "$side: '$*' failed with $? ($(tail -n 3 "$out/stderr.txt"))"; }
  run "$@" "${port[@]}" --ini "$work/empty.ini" identify
  run "$@" "${port[@]}" --ini "$work/empty.ini" set 21 25
  run "$@" "${port[@]}" --ini "$work/empty.ini" ring --cadence "$work/double.cad" --seconds 2
  run "$@" "${port[@]}" --ini "$work/empty.ini" stop
  # The measurement CSV in a comma-decimal locale: numbers keep their ".".
  LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 "$@" "${port[@]}" --ini "$work/empty.ini" measure --count 5 --interval 200 \
    --format csv >"$out/measure.csv" 2>>"$out/stderr.txt" || fail "$side: measure failed"
  run "$@" "${port[@]}" --ini "$work/empty.ini" capture --arm --out "$out/capture.csv"
  stop_sim
}

journey linux "$linux_tool"
journey windows "$wine" "$windows_tool"

# What each instrument received, byte for byte, without time stamps: the
# tools sent the same frames. The instruments' answers carry their own clock
# (a reading's sequence number, a ringer's decay), so of those only the
# count is the same.
frames() { sed -n "s/^[^ ]* $2 /$2 /p" "$1"; }
for side in linux windows; do
  frames "$work/$side/transcript.txt" RX >"$work/$side/received.txt"
  frames "$work/$side/transcript.txt" TX >"$work/$side/sent.txt"
done
[ -s "$work/linux/received.txt" ] || fail "the Linux journey left no frames"
diff -u "$work/linux/received.txt" "$work/windows/received.txt" | cut -c1-200 >&2 ||
  fail "the simulators received different frames"
[ "$(wc -l <"$work/linux/sent.txt")" -eq "$(wc -l <"$work/windows/sent.txt")" ] ||
  fail "the simulators sent different numbers of frames"
echo "journey: the simulators received the same $(wc -l <"$work/linux/received.txt") frames"

cmp "$work/linux/capture.csv" "$work/windows/capture.csv" || fail "the capture files differ"
[ "$(wc -l <"$work/linux/capture.csv")" -gt 2 ] || fail "the capture file holds no samples"
echo "journey: capture files of the idle line byte-identical ($(wc -c <"$work/linux/capture.csv") bytes)"

# A capture of a ringing line differs from run to run (the ringing's phase),
# so both tools download the same one from one instrument: the Linux tool
# arms it, kv5220.exe fetches it again in a comma-decimal locale.
start_sim windows
"$linux_tool" --port "$work/windows/instrument" --ini "$work/empty.ini" ring --cadence Continuous >/dev/null ||
  fail "ringing for the shared capture failed"
"$linux_tool" --port "$work/windows/instrument" --ini "$work/empty.ini" capture --arm \
  --out "$work/linux/ringing.csv" >/dev/null || fail "the Linux tool could not capture the ringing line"
LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 "$wine" "$windows_tool" --port "COM: 1" --ini "$work/empty.ini" capture \
  --out "$work/windows/ringing.csv" >/dev/null 2>"$work/windows/ringing.err" ||
  fail "kv5220.exe could not download the capture: $(cat "$work/windows/ringing.err")"
stop_sim
cmp "$work/linux/ringing.csv" "$work/windows/ringing.csv" || fail "the downloads of one capture differ"
[ "$(cut -d, -f2 "$work/linux/ringing.csv" | sort -u | wc -l)" -gt 100 ] ||
  fail "the ringing capture holds no waveform"
echo "journey: one ringing capture downloaded byte-identical by both ($(wc -c <"$work/linux/ringing.csv") bytes)"

columns() { awk -F, '{ print NF }' "$1" | sort -u; }
[ "$(head -n 1 "$work/linux/measure.csv")" = "$(head -n 1 "$work/windows/measure.csv")" ] ||
  fail "the measurement headers differ"
[ "$(wc -l <"$work/windows/measure.csv")" -eq 6 ] || fail "the Windows measurement CSV does not hold 5 readings"
[ "$(columns "$work/linux/measure.csv")" = "$(columns "$work/windows/measure.csv")" ] ||
  fail "the measurement CSVs have different columns"
# Every field is a number with "." for decimals or a word; none has a decimal comma.
if tail -n +2 "$work/windows/measure.csv" | tr ',' '\n' | grep -Ev '^(-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?|[A-Za-z_ ]*|[0-9T:.Z-]+)$' >&2; then
  fail "the Windows measurement CSV has fields that are no plain numbers"
fi
echo "journey: measurement CSVs have the same header and columns"

# Ctrl-C during a long ringing must end the wait at once, stop the ringing
# (the tool's own clean-up, sent to the instrument) and exit with 130.
start_sim windows
"$wine" "$windows_tool" --port "COM: 1" --ini "$work/empty.ini" ring --cadence Continuous --seconds 600 \
  >"$work/windows/ctrl-c.out" 2>"$work/windows/ctrl-c.err" &
tool=$!
for _ in $(seq 400); do
  grep -q '^Ringing' "$work/windows/ctrl-c.out" && break
  sleep 0.05
done
grep -q '^Ringing' "$work/windows/ctrl-c.out" || fail "the ringing before Ctrl-C did not start"
sent=$(date +%s%N)
kill -INT "$tool"
status=0
wait "$tool" || status=$?
took=$(( ($(date +%s%N) - sent) / 1000000 ))
stop_sim
[ "$status" -eq 130 ] || fail "Ctrl-C ended kv5220.exe with $status, not 130 ($(cat "$work/windows/ctrl-c.err"))"
grep -q 'Interrupted: ringing stopped' "$work/windows/ctrl-c.out" ||
  fail "Ctrl-C did not stop the ringing: $(cat "$work/windows/ctrl-c.out" "$work/windows/ctrl-c.err")"
echo "journey: Ctrl-C stopped the ringing and ended kv5220.exe with 130 after ${took} ms"
