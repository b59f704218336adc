#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds bom2eskd with its tests and runs the whole suite twice:
# in a release build, then in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
# Between the two it builds the Debian package from the release build and runs the installed
# program (scripts/package_test.sh), and runs the program built with ThreadSanitizer with --pdf
# (the PDFs drawn, the outputs synced and the next layouts made by its worker's threads) on the
# demo and a generated project (scripts/thread_check.sh). Last, the Windows build, its test
# suite under Wine and the comparison of its documents with the release build's
# (scripts/windows.sh --cached-only): with the Windows Qt from the machine's cache or from the
# archive in ../shared/windows/ beside the repository; without either that step says it is
# skipped. Each step's time is printed at its end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/cpu_time.sh"
step_start=$(date +%s)
cpu_seconds
step_cpu=$cpu
step_name="setup (apt packages)"
step() {  # step NAME: closes the step before (its time) and names the next
    cpu_seconds
    echo "== $step_name: $(( $(date +%s) - step_start )) s, $(( cpu - step_cpu )) s of processor" \
        "time (load average $(cut -d' ' -f1 /proc/loadavg))"
    step_start=$(date +%s)
    step_cpu=$cpu
    step_name=$1
    echo "== $1"
}
# dpkg-dev and file: cpack finds the package's library dependencies with dpkg-shlibdeps.
bash "$root/scripts/setup.sh" ca-certificates g++ make cmake qtbase5-dev libgtest-dev \
    chromium fonts-osifont fonts-dejavu-core fontconfig poppler-utils dpkg-dev file python3
# KiCad 9 from bookworm-backports: the KiCad tests export netlists from schematics with it.
bash "$root/scripts/setup_kicad.sh"
jobs=$(nproc)

step "Release build"
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build-test" -j"$jobs"
step "Release tests (ctest)"
ctest --test-dir "$root/build-test" --output-on-failure -j"$jobs"

step "Debian package: built, unpacked into a scratch root, run on the demo from /"
bash "$root/scripts/package_test.sh" "$root/build-test"

step "ThreadSanitizer: the program with --pdf, its background work on its worker's threads (scripts/thread_check.sh)"
bash "$root/scripts/thread_check.sh" "$root/build-test"

step "Build with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-test-asan" -DCMAKE_BUILD_TYPE=Debug -DBOM2ESKD_SANITIZE=ON \
    >/dev/null
cmake --build "$root/build-test-asan" -j"$jobs"
# Every finding fails its test; leaks inside Qt and the system libraries are not ours
# (fuzz/lsan.supp names only those).
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0
export LSAN_OPTIONS=suppressions=$root/fuzz/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
step "Tests with AddressSanitizer and UndefinedBehaviorSanitizer (ctest)"
ctest --test-dir "$root/build-test-asan" --output-on-failure -j"$jobs"

step "Windows: cross build, package, the test suite under Wine, documents compared with Linux"
bash "$root/scripts/windows.sh" --cached-only --linux-program "$root/build-test/bom2eskd"
step "done"
