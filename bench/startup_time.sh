#!/usr/bin/env bash
# How long a start of the real program takes until the main window takes input (the update
# check's window has shown and closed, then the main window is enabled). Runs under a private
# Xvfb from a copy of the program folder, against
#   - the maker's site at its built-in address (a name that never resolves),
#   - a local site that accepts every request and never answers ("stall"),
#   - a local site that sends a byte a second ("drip"),
# the last two both on a later start (language files present: only the update list and the
# ping talk to the site) and on a first start (the two language files are fetched first, with
# no window on screen). Prints each run (when the update window appeared, when the main window
# took input) and the median of the latter for each case, in milliseconds.
#
#   bench/startup_time.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
work=$(mktemp -d)
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
server=""
trap 'kill "$xvfb" 2>/dev/null; [ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work" "$displayfile"' EXIT
for _ in $(seq 1 200); do
  [ -s "$displayfile" ] && break
  sleep 0.05
done
export DISPLAY=":$(head -n 1 "$displayfile")"

now_ms() { date +%s%3N; }

# A local site that has stopped, as the maker's site (started here, not in a subshell: the
# server ends when the process that started it does).
start_site() {
  : > "$work/port"
  /usr/bin/python3 "$here/../tests/support/test_server.py" --misbehave "$1" > "$work/port" 2>/dev/null &
  server=$!
  for _ in $(seq 1 100); do
    [ -s "$work/port" ] && break
    sleep 0.05
  done
  export QUORVANE_SITE="http://127.0.0.1:$(head -n 1 "$work/port")"
}
stop_site() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  server=""
}

# run_case TITLE FIRST_START(0|1): the runs with QUORVANE_SITE as it is set now.
run_case() {
  local title=$1 first=$2 times=() run start pid seen_update shown ready window median
  echo "$title"
  for run in $(seq 1 "$runs"); do
    rm -rf "$work/program"
    mkdir -p "$work/program"
    cp "$build/program/quorvane" "$build/program/wget.dat" "$build/program/libxl.so" "$work/program/"
    # Language files present (as after a first start) or not.
    [ "$first" = 1 ] || head -c 100 /dev/zero > "$work/program/spanish.iang"
    start=$(now_ms)
    (cd "$work" && QT_QPA_PLATFORM=xcb "$work/program/quorvane" >/dev/null 2>&1) &
    pid=$!
    seen_update=0
    shown=""
    ready=""
    for _ in $(seq 1 12000); do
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
    [ -n "$window" ] && /usr/bin/python3 "$here/../tests/app/close_window.py" "$window" || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "  run $run: update window shown at ${shown:-?} ms, main window takes input at ${ready:-?} ms"
    [ -n "$ready" ] && times+=("$ready")
  done
  if [ "${#times[@]}" -gt 0 ]; then
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    echo "  median: ${median} ms over ${#times[@]} runs"
  fi
}

unset QUORVANE_SITE
run_case "site unreachable (built-in name), later start" 0
for behaviour in stall drip; do
  start_site "$behaviour"
  run_case "site that ${behaviour}s, later start" 0
  run_case "site that ${behaviour}s, first start (language files fetched)" 1
  stop_site
done
