#!/usr/bin/env bash
# Sets up, builds and starts Quorvane.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja
# The program and what its folder needs (libxl.so, wget.dat); the tests are built by test.sh.
cmake --build build -j "$(nproc)" --target quorvane
exec build/program/quorvane "$@"
