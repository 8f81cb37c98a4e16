#!/usr/bin/env bash
# Runs the real program on a private X server (Xvfb) and ends it as a user would.
#
#   run_program.sh EXE WORKDIR GO_FILE RESULT_FILE close|quit
#   run_program.sh EXE WORKDIR GO_FILE RESULT_FILE answer TITLE_REGEX
#
# Starts EXE with WORKDIR as its current folder, waits until its main window carries its final
# title, then until GO_FILE exists (the test creates it once it has seen what it waits for),
# then sends the window a close request ("close") or clicks the quit button ("quit"), or
# presses Enter in every message box whose title matches TITLE_REGEX until the program has
# ended on its own ("answer"). It writes the program's exit code to RESULT_FILE ("timeout"
# when it did not end). A build that the program started in its place (an update) counts as
# the program too: it is followed, and ended, like the first.
set -u
exe=$(readlink -f "$1") workdir=$2 go=$3 result=$4 how=$5 titles=${6:-}
here=$(cd "$(dirname "$0")" && pwd)

# Processes of this user running the program file at EXE, the first one excepted.
restarted() {
  find /proc/[0-9]*/exe -maxdepth 0 -lname "$exe" 2>/dev/null | while IFS=/ read -r _ _ p _; do
    [ "$p" != "$pid" ] && echo "$p"
  done
}
alive() {
  kill -0 "$pid" 2>/dev/null || [ -n "$(restarted)" ]
}

# The server picks a free display itself, so tests running side by side never collide.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; rm -f "$displayfile"' EXIT
# A loaded machine can take a while to bring the server up; a program started without it
# would abort at once.
for _ in $(seq 1 600); do
  [ -s "$displayfile" ] && break
  sleep 0.05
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
if [ "$how" = answer ]; then
  for _ in $(seq 1 600); do
    alive || break
    for box in $(xdotool search --onlyvisible --name "$titles" 2>/dev/null); do
      xdotool windowfocus "$box" sleep 0.1 key Return 2>/dev/null
    done
    sleep 0.1
  done
fi
# A request that arrives while start-up still pumps its own waits is dropped, as it is for a
# user; so, like a user, ask again when the program is still there a while later.
for _ in $(seq 1 12); do
  [ "$how" = answer ] && break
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
    alive || break 2
    sleep 0.1
  done
done
if alive; then
  kill -9 "$pid" $(restarted) 2>/dev/null
  echo timeout > "$result"
else
  wait "$pid"
  echo $? > "$result"
fi
