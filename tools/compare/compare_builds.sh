#!/bin/sh
# Before/after comparison: builds bom2eskd from a git revision (default: the merge base of
# HEAD and main) and from the working tree side by side, runs both on a few hundred
# generated projects and compares every output file, the exit status and the console lines.
# Exit status 0 when every run is identical, 1 on any difference, 2 on a usage or build error.
#
#   tools/compare/compare_builds.sh [--rev REV] [--count N] [--seed S] [--jobs J]
#                                   [--base-bin PATH] [--work-bin PATH] [--dir DIR] [--pdf]
#
# --pdf runs every case with --pdf (without it, a few small cases have it).
#
# Build folders and cases go to DIR (default build-compare/ in the working tree): base-src/
# (the revision's files, from git archive), base-build/, work-build/ and cases/. The builds
# are incremental on later runs. --base-bin / --work-bin use a program already built instead.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
rev=""
count=300
seed=12
jobs=2
base_bin=""
work_bin=""
dir="$root/build-compare"
pdf=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rev) rev=$2; shift 2 ;;
    --count) count=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --base-bin) base_bin=$2; shift 2 ;;
    --work-bin) work_bin=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --pdf) pdf=--pdf; shift ;;
    -h|--help) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "compare_builds.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
mkdir -p "$dir"

build() {  # build SOURCE BUILD: configures once, builds the program and its canvases
  if [ ! -f "$2/CMakeCache.txt" ]; then
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DBOM2ESKD_TESTS=OFF >"$2.log" 2>&1 ||
      { echo "compare_builds.sh: configuring $1 failed, see $2.log" >&2; exit 2; }
  fi
  cmake --build "$2" --target bom2eskd -j"$jobs" >>"$2.log" 2>&1 ||
    { echo "compare_builds.sh: building $1 failed, see $2.log" >&2; exit 2; }
}

if [ -z "$base_bin" ]; then
  if [ -z "$rev" ]; then
    rev=$(git -C "$root" merge-base HEAD main 2>/dev/null || echo main)
  fi
  commit=$(git -C "$root" rev-parse --verify "$rev^{commit}") ||
    { echo "compare_builds.sh: no revision $rev" >&2; exit 2; }
  # The revision's files, refreshed only when the revision changes.
  if [ "$(cat "$dir/base-src.commit" 2>/dev/null)" != "$commit" ]; then
    rm -rf "$dir/base-src" "$dir/base-build" "$dir/base-build.log"
    mkdir -p "$dir/base-src"
    git -C "$root" archive "$commit" | tar -x -C "$dir/base-src"
    echo "$commit" >"$dir/base-src.commit"
  fi
  echo "base: $rev ($(git -C "$root" log -1 --format='%h %s' "$commit" | cut -c1-70))"
  build "$dir/base-src" "$dir/base-build"
  base_bin="$dir/base-build/bom2eskd"
fi
if [ -z "$work_bin" ]; then
  echo "work: the working tree $root"
  build "$root" "$dir/work-build"
  work_bin="$dir/work-build/bom2eskd"
fi

python3 "$root/tools/compare/gen_projects.py" "$dir/cases" --count "$count" --seed "$seed" \
  --canvas "$root/canvas" --demo "$root/examples/demo/project"
python3 "$root/tools/compare/compare_runs.py" "$base_bin" "$work_bin" "$dir/cases" --jobs "$jobs" \
  $pdf
