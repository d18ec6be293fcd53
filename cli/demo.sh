#!/usr/bin/env bash
# A short tour of kv5220 against one simulated instrument, for machines
# without a display:  cli/demo.sh build/cli/kv5220 [build/sim/kv5220-sim]
# One kv5220-sim serves the whole tour, so what one command starts the next
# one sees: the ringing shows in the measurements and in the capture.
set -euo pipefail

kv5220=${1:?usage: demo.sh PATH-TO-kv5220 [PATH-TO-kv5220-sim]}
sim=${2:-$(dirname "$kv5220")/../sim/kv5220-sim}
for program in "$kv5220" "$sim"; do
  if [ ! -x "$program" ]; then
    echo "demo.sh: '$program' is not an executable (build with ./kv build)" >&2
    exit 2
  fi
done
work=$(mktemp -d)
simpid=
cleanup() {
  if [ -n "$simpid" ]; then
    kill "$simpid" 2>/dev/null || true
    wait "$simpid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

"$sim" >"$work/sim.out" &
simpid=$!
port=
for _ in $(seq 100); do
  port=$(head -n 1 "$work/sim.out" 2>/dev/null || true)
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "demo.sh: the simulated instrument did not start" >&2
  exit 1
fi

step() { printf '\n\033[1m$ kv5220 %s\033[0m\n' "$*"; }
kv() { "$kv5220" --port "$port" "$@"; }

printf 'The simulated KV-5220 is on %s.\n' "$port"

step --port "$port" identify
kv identify

cat >"$work/double.cad" <<'CADENCE'
NAME Double Ringing
Loop
  On 700 Off 600 On 700 Off 4000
LoopEnd
CADENCE
step compile double.cad
"$kv5220" compile "$work/double.cad"

step --port "$port" ring --cadence \"Double Ringing\" --seconds 2
kv ring --cadence "Double Ringing" --seconds 2

step --port "$port" ring --cadence Continuous
kv ring --cadence Continuous

step --port "$port" measure --count 5 --interval 200
kv measure --count 5 --interval 200

step --port "$port" capture --arm --out capture.csv
kv capture --arm --out "$work/capture.csv"
echo "  first rows of capture.csv:"
head -n 4 "$work/capture.csv" | sed 's/^/    /'

step --port "$port" stop
kv stop

printf '\nWith a real instrument use --port "COM: n" or its device path (kv5220 ports lists them).\n'
