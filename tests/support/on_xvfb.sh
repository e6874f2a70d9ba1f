#!/usr/bin/env bash
# Runs a command on a private Xvfb server of the given screen size. Xvfb picks
# a free display itself (-displayfd), so several runs side by side never race
# for one, as xvfb-run -a's guess from lock files can.
# usage: on_xvfb.sh WxHxDEPTH command [args...]
set -euo pipefail
screen=$1
shift
number=$(mktemp)
# No key repeats: a loaded machine may hold xdotool up between a press and
# its release longer than the usual repeat delay.
Xvfb -displayfd 3 -screen 0 "$screen" -ardelay 30000 -nolisten tcp 3>"$number" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$number"' EXIT
for _ in $(seq 300); do
  [ -s "$number" ] && break
  kill -0 "$server" 2>/dev/null || { echo "on_xvfb: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
display=$(tr -d '[:space:]' <"$number")
[ -n "$display" ] || { echo "on_xvfb: Xvfb gave no display number" >&2; exit 1; }
DISPLAY=":$display" "$@"
