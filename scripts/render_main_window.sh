#!/usr/bin/env bash
# Renders the main window in English and Spanish at 800 x 600 and 1000 x 700, disabled (as
# during the start-up and while a dialog runs) and with the minimum-words list open, the About
# and URL-filter windows in both languages, and the update window at its two heights
# (offscreen), into build/renders/*.png, for a person to look at.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j 4 --target app_tests
QT_QPA_PLATFORM=offscreen build/tests/app/app_tests --gtest_filter='Render*'
ls -1 build/renders/*.png
