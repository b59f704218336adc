#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs one target, or all one after the other, for SECONDS each.
#
#   fuzz/run.sh TARGET|all SECONDS
#
# Targets: project_line report_line kicad_netlist canvas_copy preview_reader whole_run
# whole_run_pdf title_block_file.
# The seed corpus fuzz/corpus/TARGET/ is only read; what the fuzzer adds goes to
# build-fuzz/corpus/TARGET/, crashes, hangs and leaks to build-fuzz/artifacts/TARGET/.
# The build folder can be changed with BOM2ESKD_FUZZ_BUILD; FUZZ_NO_BUILD=1 skips the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
all_targets=(project_line report_line kicad_netlist canvas_copy preview_reader whole_run
    whole_run_pdf title_block_file)
if [ $# -ne 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]]; then
    echo "usage: fuzz/run.sh TARGET|all SECONDS   (targets: ${all_targets[*]})" >&2
    exit 1
fi
if [ "$1" = all ]; then
    targets=("${all_targets[@]}")
else
    case " ${all_targets[*]} " in
    *" $1 "*) targets=("$1") ;;
    *) echo "fuzz/run.sh: no target $1 (targets: ${all_targets[*]})" >&2; exit 1 ;;
    esac
fi
seconds=$2
build=${BOM2ESKD_FUZZ_BUILD:-$root/build-fuzz}

if [ "${FUZZ_NO_BUILD:-0}" != 1 ]; then
    bash "$root/scripts/setup.sh" cmake clang libclang-rt-14-dev qtbase5-dev
    cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBOM2ESKD_FUZZ=ON -DBOM2ESKD_TESTS=OFF >/dev/null
    cmake --build "$build" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"
fi

# The Qt side is not ours: its one-time allocations are not leaks of the program.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    artifacts=$build/artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    case $target in
    project_line | report_line | title_block_file) max_len=8192 ;;
    whole_run | whole_run_pdf) max_len=16384 ;;
    *) max_len=32768 ;;
    esac
    close_mask=1
    case $target in whole_run | whole_run_pdf) close_mask=3 ;; esac
    echo "== $target: $seconds s"
    # The program's console summary would drown libFuzzer's report (which still shows).
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=$max_len -close_fd_mask=$close_mask -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" "$root/fuzz/corpus/$target" || status=$?
done
exit $status
