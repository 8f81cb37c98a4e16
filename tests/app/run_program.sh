#!/usr/bin/env bash
# Runs the real program on a private X server (Xvfb) and ends it as a user would.
#
#   run_program.sh EXE WORKDIR GO_FILE RESULT_FILE close|quit
#   run_program.sh EXE WORKDIR GO_FILE RESULT_FILE answer TITLE_REGEX
#   run_program.sh EXE WORKDIR GO_FILE RESULT_FILE click 'TITLE:N|TITLE:N...'
#   run_program.sh EXE WORKDIR GO_FILE RESULT_FILE drag 'TITLE|X,Y|X,Y...'
#
# Starts EXE with WORKDIR as its current folder, waits until its main window carries its final
# title, then until GO_FILE exists (the test creates it once it has seen what it waits for),
# then sends the window a close request ("close") or clicks the quit button ("quit"), or
# presses Enter in every message box whose title matches TITLE_REGEX until the program has
# ended on its own ("answer"), or clicks with the mouse, in every message box titled exactly
# TITLE, the N-th button counted from the right ("click"; then the main window is closed
# when the program still runs), or drags with the mouse the window titled exactly TITLE, from
# each point X, Y of the window in turn, 90 pixels right and 60 down, then kills the program
# ("drag"; the window's place on the screen before and after each drag goes to RESULT_FILE.drag
# as "X Y" lines). It writes the program's exit code to RESULT_FILE ("timeout"
# when it did not end). A build that the program started in its place (an update) counts as
# the program too: it is followed, and ended, like the first.
#
# With RUN_WM=openbox in the environment a window manager runs on the server (by default it
# has none: every new window lands on top). In "click" mode each box is first written to
# RESULT_FILE.boxes as "TITLE top" when it is the topmost window of the stacking order the
# window manager keeps, else "TITLE under", followed by the actions that the window manager
# allows on every other visible window of the program (RESULT_FILE.windows: "TITLE: ACTIONS").
set -u
exe=$(readlink -f "$1") workdir=$2 go=$3 result=$4 how=$5 titles=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
wm=${RUN_WM:-}

# Processes of this user running the program file at EXE, the first one excepted.
restarted() {
  find /proc/[0-9]*/exe -maxdepth 0 -lname "$exe" 2>/dev/null | while IFS=/ read -r _ _ p _; do
    [ "$p" != "$pid" ] && echo "$p"
  done
}
alive() {
  kill -0 "$pid" 2>/dev/null || [ -n "$(restarted)" ]
}

# A display number of its own, picked at random among many, so that the servers of tests running
# side by side never meet on one number as one ends and another starts (a program that cannot
# connect aborts at once). A number in use makes Xvfb end at once; then another is tried.
# -noreset: by default the server resets whenever its last client leaves, and a program
# connecting meanwhile is refused; the xdotool look-ups below come and go while the program
# starts. The server writes its number to the file once it is ready, which a loaded machine can
# take a while to be.
displayfile=$(mktemp)
xvfb="" wmpid=""
trap 'if [ -n "$wmpid" ]; then kill "$wmpid" 2>/dev/null; fi; if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; fi; rm -f "$displayfile"' EXIT
for _ in $(seq 1 20); do
  Xvfb ":$((5000 + RANDOM % 30000))" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$displayfile" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 600); do
    [ -s "$displayfile" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$displayfile" ] && break
done
export DISPLAY=":$(head -n 1 "$displayfile")"

if [ "$wm" = openbox ]; then
  openbox --sm-disable >/dev/null 2>&1 &
  wmpid=$!
  # Ready once it has claimed the screen.
  for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
fi

# Click mode: the box's place in the stacking order, and what the other windows allow.
note_box() {
  local box=$1 title=$2 stack top other
  stack=$(xprop -root -notype _NET_CLIENT_LIST_STACKING 2>/dev/null)
  top=${stack##*, }
  top=${top##*# }
  if [ "$(printf '0x%x' "$box")" = "$top" ]; then
    echo "$title top" >> "$result.boxes"
  else
    echo "$title under" >> "$result.boxes"
  fi
  for other in $(xdotool search --onlyvisible --pid "$pid" --name '.' 2>/dev/null); do
    [ "$other" = "$box" ] && continue
    echo "$(xdotool getwindowname "$other" 2>/dev/null): $(xprop -id "$other" -notype _NET_WM_ALLOWED_ACTIONS 2>/dev/null)" \
      >> "$result.windows"
  done
}
# Clicks the n-th button from the right of a message box: the buttons stand in one row at the
# bottom right, 86 pixels apart, the rightmost one's centre 53 pixels from the right edge and
# 22 from the bottom.
click_button() {
  local box=$1 n=$2 WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$box" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
  xdotool mousemove --window "$box" $((WIDTH - 53 - (n - 1) * 86)) $((HEIGHT - 22)) click 1 2>/dev/null
}

# Drag mode: where the window stands, and a drag as a hand makes it, pressing, moving in steps
# and releasing, with pauses in which the program (or the window manager it hands the move to)
# follows.
place() {
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(X|Y)=')"
  echo "$X $Y"
}
drag_from() {
  xdotool mousemove --window "$1" "$2" "$3" sleep 0.3 mousedown 1 sleep 0.5 2>/dev/null
  for _ in 1 2 3; do
    xdotool mousemove_relative 30 20 sleep 0.2 2>/dev/null
  done
  xdotool mouseup 1 sleep 1 2>/dev/null
}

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
if [ "$how" = click ]; then
  IFS='|' read -ra pairs <<< "$titles"
  clicked=" " answered=0
  for _ in $(seq 1 600); do
    alive || break
    for pair in "${pairs[@]}"; do
      title=${pair%:*} n=${pair##*:}
      for box in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
        case "$clicked" in *" $box "*) continue ;; esac
        sleep 0.5 # the window manager has placed and stacked it
        note_box "$box" "$title"
        click_button "$box" "$n"
        clicked="$clicked$box "
        answered=$((answered + 1))
      done
    done
    # Once every box named was answered, a program that runs on is ended as with "close".
    [ "$answered" -ge "${#pairs[@]}" ] && break
    sleep 0.1
  done
  for _ in $(seq 1 50); do
    alive || break
    sleep 0.1
  done
  how=close
fi
if [ "$how" = drag ]; then
  IFS='|' read -ra points <<< "$titles"
  target=""
  for _ in $(seq 1 600); do
    alive || break
    target=$(xdotool search --onlyvisible --name "^${points[0]}\$" 2>/dev/null | head -n 1)
    [ -n "$target" ] && break
    sleep 0.1
  done
  if [ -n "$target" ]; then
    sleep 0.5 # the window manager has placed it
    place "$target" >> "$result.drag"
    for point in "${points[@]:1}"; do
      drag_from "$target" "${point%,*}" "${point#*,}"
      place "$target" >> "$result.drag"
    done
  fi
  kill -9 "$pid" $(restarted) 2>/dev/null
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
