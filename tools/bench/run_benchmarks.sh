#!/usr/bin/env bash
# Benchmarks bom2eskd: sets up a fresh Debian machine (as root), builds Release, generates
# synthetic projects of 10k, 100k and 1M report lines and prints for each the total time, the
# I/O floor and their ratio, every stage's time beside the floor of its own bytes, the peak
# memory and the load average around the runs; then the similarity check alone. It says at the
# start how long it takes (about 5 minutes with the defaults on a quiet 2-core machine).
#   tools/bench/run_benchmarks.sh [--runs N] [--sizes 10k,100k,1m] [--pdf-sizes 10k]
# Environment: BUILD_DIR (default build-bench), BENCH_DIR (default BUILD_DIR/projects; the
# projects are kept there and reused). Needs about 2 GB of disk for the 1M project's outputs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bash "$root/scripts/setup.sh" ca-certificates g++ make cmake qtbase5-dev python3 time \
    fonts-osifont fonts-dejavu-core
build=${BUILD_DIR:-$root/build-bench}
case "$build" in /*) ;; *) build=$root/$build ;; esac
work=${BENCH_DIR:-$build/projects}
if [ -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
else
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBOM2ESKD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target bom2eskd bom2eskd-similarity-bench >/dev/null
exec python3 "$root/tools/bench/run_benchmarks.py" "$build" "$work" "$@"
