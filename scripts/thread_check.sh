#!/usr/bin/env bash
# A run's background work (the order of the purchased list, the next document's layout, the
# syncs of the outputs, the PDFs) goes on in the threads of its worker beside the run's thread:
# builds the program with ThreadSanitizer and runs it with --pdf, so that every kind of that work
# runs, on the demo (once as it is, once with a PDF in the middle of the run failing to be
# written) and on a generated project of 10k report lines. Any report of ThreadSanitizer, or an
# exit status other than the one expected, fails the check; the outputs of each run must equal
# those of the release build given as argument.
# Usage: scripts/thread_check.sh RELEASE_BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
release=$(cd "${1:?usage: thread_check.sh RELEASE_BUILD_DIR}" && pwd)
build=$root/build-test-tsan
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "thread check: $*" >&2; exit 1; }

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBOM2ESKD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j"$(nproc)" --target bom2eskd >/dev/null

python3 "$root/tools/bench/synth_project.py" --lines 10000 --blocks 10 --distinct 2000 \
    "$scratch/synth" >/dev/null
mkdir -p "$scratch/synth/run"
cp -r "$root/examples/demo" "$scratch/demo"

# run NAME FOLDER WORKDIR PROJECT EXPECTED_STATUS [VAR=VALUE]: the release program, then the
# sanitized one, on the same project; their outputs compared but for the PDFs' dates.
run() {
    local name=$1 folder=$2 workdir=$3 project=$4 expected=$5 env=${6:-}
    local status
    for program in release tsan; do
        rm -rf "$folder/out" && mkdir -p "$folder/out"
        local binary=$release/bom2eskd
        [ "$program" = tsan ] && binary=$build/bom2eskd
        status=0
        (cd "$workdir" && env $env TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
            "$binary" --pdf --canvas "$root/canvas" "$project" >"$scratch/$name.$program.out" 2>&1) ||
            status=$?
        [ "$status" = "$expected" ] ||
            { cat "$scratch/$name.$program.out"; fail "$name: $program exit status $status, expected $expected"; }
        for file in "$folder"/out/*; do
            sed -e 's/(D:[0-9]*Z)/(D:)/g' -e 's/Date="[^"]*"/Date=""/g' "$file" \
                >"$scratch/$name.$program.$(basename "$file")"
        done
    done
    grep -q ThreadSanitizer "$scratch/$name.tsan.out" &&
        { cat "$scratch/$name.tsan.out"; fail "$name: ThreadSanitizer reported"; }
    for file in "$folder"/out/*; do
        cmp -s "$scratch/$name.release.$(basename "$file")" "$scratch/$name.tsan.$(basename "$file")" ||
            fail "$name: $(basename "$file") differs between the release and the sanitized build"
    done
    echo "thread check: $name: exit $expected, $(ls "$folder/out" | wc -l) outputs as the release build's, no report"
}

run demo "$scratch/demo" "$scratch/demo/project" demo.do 0
run demo-failing-pdf "$scratch/demo" "$scratch/demo/project" demo.do 2 \
    "BOM2ESKD_FAIL_WRITE=АБВГ.436234.012ПЭ3.pdf"
run synth-10k "$scratch/synth" "$scratch/synth/run" ../project/synth.do 0
