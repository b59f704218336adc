#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds bom2eskd with its tests and runs the whole suite.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" ca-certificates g++ make cmake qtbase5-dev libgtest-dev \
    chromium fonts-osifont
jobs=$(nproc)
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-test" -j"$jobs"
ctest --test-dir "$root/build-test" --output-on-failure -j"$jobs"
