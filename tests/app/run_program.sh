#!/usr/bin/env bash
# Runs the real program on a private X server (Xvfb) and ends it as a user would.
#
#   run_program.sh EXE WORKDIR GO_FILE RESULT_FILE close|quit
#
# Starts EXE with WORKDIR as its current folder, waits until its main window carries its final
# title, then until GO_FILE exists (the test creates it once it has seen what it waits for),
# then sends the window a close request ("close") or clicks the quit button ("quit"), and
# writes the program's exit code to RESULT_FILE ("timeout" when it did not end).
set -u
exe=$1 workdir=$2 go=$3 result=$4 how=$5
here=$(cd "$(dirname "$0")" && pwd)

# A display number of its own, picked at random among many: when one server ends while another
# starts on the same number, the ending one removes the new one's socket and the program cannot
# connect. A number in use makes Xvfb end at once; then another is tried. The server writes its
# number to the file once it is ready, which a loaded machine can take many seconds to be.
displayfile=$(mktemp)
xvfb=""
trap 'if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; fi; rm -f "$displayfile"' EXIT
for _ in $(seq 1 20); do
  Xvfb ":$((1000 + RANDOM % 30000))" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 600); do
    [ -s "$displayfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$displayfile" ] && break
done
export DISPLAY=":$(head -n 1 "$displayfile")"

cd "$workdir" || exit 1
QT_QPA_PLATFORM=xcb "$exe" &
pid=$!
window=""
for _ in $(seq 1 600); do
  window=$(xdotool search --onlyvisible --name '^Quorvane - v2\.6a$' 2>/dev/null | head -n 1)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
for _ in $(seq 1 600); do
  [ -e "$go" ] && break
  sleep 0.1
done
# A request that arrives while start-up still pumps its own waits is dropped, as it is for a
# user; so, like a user, ask again when the program is still there a while later.
for _ in $(seq 1 12); do
  # The native window found first can be replaced while start-up ends (a new X window id):
  # requests sent to the old id go nowhere, so look the window up again every time.
  current=$(xdotool search --onlyvisible --name '^Quorvane - v2\.6a$' 2>/dev/null | head -n 1)
  [ -n "$current" ] && window=$current
  [ -n "$window" ] || break
  if [ "$how" = quit ]; then
    # The quit button: container 1 at (10, 5), the button at (705, 15), 65 x 45.
    xdotool mousemove --window "$window" 747 42 click 1
  else
    /usr/bin/python3 "$here/close_window.py" "$window"
  fi
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break 2
    sleep 0.1
  done
done
if kill -0 "$pid" 2>/dev/null; then
  kill -9 "$pid"
  echo timeout > "$result"
else
  wait "$pid"
  echo $? > "$result"
fi
