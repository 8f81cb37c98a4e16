#!/usr/bin/env bash
# The README's first command on a copy of the source tree: it builds the program and what its
# folder needs, and no test, then starts the program. Without a display the program says so
# and ends with code 1, which ends the script once the build is done.
#
#   run_script_test.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-run-script-XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/tree
mkdir "$tree"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The files a clean clone holds (and those not yet committed), without any build folder.
git -C "$src" ls-files -z --cached --others --exclude-standard |
  tar -C "$src" --null -T - -cf - | tar -C "$tree" -xf - || fail "cannot copy the source tree"

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bash "$tree/scripts/run.sh" >"$work/out" 2>"$work/err"
code=$?
[ "$code" -eq 1 ] || { cat "$work/err" >&2; fail "run.sh ended with $code, not with the program's 1"; }
[ "$(tail -n 1 "$work/err")" = "cannot open the display" ] || { tail -n 20 "$work/err" >&2; fail "the program did not start"; }

for file in quorvane libxl.so wget.dat; do
  [ -f "$tree/build/program/$file" ] || fail "build/program/$file was not made"
done
built=$(find "$tree/build" -type f -executable \( -name '*_tests' -o -name 'quorvane_bench' -o -name 'xh_standin' \) -printf '%P\n')
[ -z "$built" ] || fail "built besides the program: $built"
echo "run.sh built the program folder only, and started the program"
