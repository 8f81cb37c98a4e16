#!/usr/bin/env bash
# How long a start of the real program takes until the main window takes input, with the
# maker's site at its built-in address (a name that never resolves): the update check's
# window shows and closes, then the main window is enabled. Runs under a private Xvfb from a
# copy of the program folder; prints each run (when the update window appeared, when the main
# window took input) and the median of the latter, in milliseconds.
#
#   bench/startup_time.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
work=$(mktemp -d)
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work" "$displayfile"' EXIT
for _ in $(seq 1 200); do
  [ -s "$displayfile" ] && break
  sleep 0.05
done
export DISPLAY=":$(head -n 1 "$displayfile")"
unset QUORVANE_SITE

now_ms() { date +%s%3N; }
times=()
for run in $(seq 1 "$runs"); do
  rm -rf "$work/program"
  mkdir -p "$work/program"
  cp "$build/program/quorvane" "$build/program/wget.dat" "$work/program/"
  # Language files present, as after a first start: only the update check talks to the site.
  head -c 100 /dev/zero > "$work/program/spanish.iang"
  start=$(now_ms)
  (cd "$work" && QT_QPA_PLATFORM=xcb "$work/program/quorvane" >/dev/null 2>&1) &
  pid=$!
  seen_update=0
  shown=""
  ready=""
  for _ in $(seq 1 3000); do
    if xdotool search --onlyvisible --name '^Online Update$' >/dev/null 2>&1; then
      [ "$seen_update" = 0 ] && shown=$(( $(now_ms) - start ))
      seen_update=1
    elif [ "$seen_update" = 1 ]; then
      ready=$(( $(now_ms) - start ))
      break
    fi
    sleep 0.01
  done
  window=$(xdotool search --onlyvisible --name '^Quorvane - v2\.6a$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && /usr/bin/python3 "$(dirname "$0")/../tests/app/close_window.py" "$window" || true
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "run $run: update window shown at ${shown:-?} ms, main window takes input at ${ready:-?} ms"
  [ -n "$ready" ] && times+=("$ready")
done
if [ "${#times[@]}" -gt 0 ]; then
  median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  echo "median: ${median} ms over ${#times[@]} runs"
fi
