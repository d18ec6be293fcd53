#!/usr/bin/env bash
# A short tour of kv5220 against the simulated instrument, for machines
# without a display:  cli/demo.sh build/cli/kv5220
set -euo pipefail

kv5220=${1:?usage: demo.sh PATH-TO-kv5220}
if [ ! -x "$kv5220" ]; then
  echo "demo.sh: '$kv5220' is not an executable kv5220" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

step() { printf '\n\033[1m$ kv5220 %s\033[0m\n' "$*"; }

step --simulate identify
"$kv5220" --simulate identify

cat >"$work/double.cad" <<'CADENCE'
NAME Double Ringing
Loop
  On 700 Off 600 On 700 Off 4000
LoopEnd
CADENCE
step compile double.cad
"$kv5220" compile "$work/double.cad"

step --simulate ring --cadence \"Double Ringing\" --seconds 2
"$kv5220" --simulate ring --cadence "Double Ringing" --seconds 2

step --simulate measure --count 5 --interval 200
"$kv5220" --simulate measure --count 5 --interval 200

step --simulate capture --arm --out capture.csv
"$kv5220" --simulate capture --arm --out "$work/capture.csv"
echo "  first rows of capture.csv:"
head -n 4 "$work/capture.csv" | sed 's/^/    /'

printf '\nEach --simulate run starts its own simulated instrument; with a real one use --port "COM: n".\n'
