#!/usr/bin/env bash
# Builds bom2eskd for 64-bit Windows on Debian (MinGW-w64 cross compiler, Qt 5 built from
# Debian's Qt source package and cached), packs it as a folder and a .zip a user unpacks and
# runs, runs the test suite on it under Wine, and compares the documents the Windows program
# writes with the Linux program's, byte for byte (the demo and generated projects with long
# names).
#   scripts/windows.sh                 everything; builds Qt first when it is neither cached nor
#                                      in a known archive (scripts/windows-qt.sh)
#   scripts/windows.sh --cached-only   the same, but skips (exit 0, says so) without that Qt
#   --linux-program PATH               the Linux program to compare with (scripts/test.sh passes
#                                      its release build's); without it one is built in
#                                      build-windows/linux/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-windows}
started=$(date +%s)
say() { echo "windows: $*" >&2; }
source "$root/scripts/cpu_time.sh"
qt_options=()
linux_program=
while [ $# -gt 0 ]; do
    case "$1" in
        --cached-only) qt_options+=(--cached-only); shift ;;
        --linux-program) linux_program=$2; shift 2 ;;
        *) echo "windows.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

qt=$(bash "$root/scripts/windows-qt.sh" "${qt_options[@]}" | tail -n 1) || {
    status=$?
    if [ "$status" = 3 ]; then
        say "SKIPPED: the Windows Qt is neither cached on this machine nor in a known archive"
        say "(see above); scripts/windows.sh without --cached-only builds it once (about an"
        say "hour on two cores)"
        exit 0
    fi
    say "FAILED: the Windows Qt could not be had (see above)"
    exit "$status"
}
say "Qt ready after $(( $(date +%s) - started )) s"
t0=$(date +%s)
bash "$root/scripts/setup.sh" cmake make ccache libgtest-dev wine wine64 locales zip \
    fonts-osifont fonts-dejavu-core
say "Wine and the build tools ready in $(( $(date +%s) - t0 )) s"

cache=${XDG_CACHE_HOME:-$HOME/.cache}/bom2eskd
export PATH=$cache/mingw64-posix/bin:$PATH

# GoogleTest for Windows, from Debian's source of it, once per machine.
gtest_version=$(dpkg-query -W -f='${Version}' libgtest-dev)
gtest=$cache/gtest-$gtest_version-mingw64
if [ ! -f "$gtest/.complete" ]; then
    say "building GoogleTest $gtest_version for Windows"
    rm -rf "$gtest" "$cache/gtest-build"
    cmake -S /usr/src/googletest -B "$cache/gtest-build" \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$gtest" -Dgtest_disable_pthreads=OFF >/dev/null
    cmake --build "$cache/gtest-build" -j"$(nproc)" >/dev/null
    cmake --install "$cache/gtest-build" >/dev/null
    rm -rf "$cache/gtest-build"
    touch "$gtest/.complete"
fi

# Wine: a prefix of our own with a Russian system code page: under ru_RU Wine takes
# Windows-1251 as the ANSI code page (866 for the console), and with the UTF-8 locale it stores
# file names on the Linux side in UTF-8, so that they compare with the Linux build's. The test
# programs already run under it while building (CTest asks them for their tests).
export WINEPREFIX=$cache/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf8$'; then
    localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
fi
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8
# Made by one run at a time (runs in other clones share it).
exec 8>"$cache/.wine-prefix.lock"
flock 8
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    say "making the Wine prefix $WINEPREFIX"
    t0=$(date +%s)
    wine wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    say "Wine prefix made in $(( $(date +%s) - t0 )) s"
fi
exec 8>&-
# Programs of the build tree find the DLLs on WINEPATH; the platform plugin and the fonts (Qt's
# offscreen platform on Windows reads them from fonts/ in its library folder, not from
# QT_QPA_FONTDIR) through a qt.conf beside each program: the library folder is the build
# folder, whose fonts/ holds them.
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
mkdir -p "$build/fonts" "$build/tools" "$build/tests"
cp /usr/share/fonts/truetype/osifont/osifont.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    "$build/fonts/"
export WINEPATH="$(winepath -w "$qt/bin");$(winepath -w "$runtime");$(winepath -w /usr/x86_64-w64-mingw32/lib)"
for folder in "$build" "$build/tools" "$build/tests"; do
    printf '[Paths]\r\nPrefix = %s\r\nLibraries = .\r\nPlugins = %s\r\n' \
        "$(winepath -w "$build" | tr '\\' /)" "$(winepath -w "$qt/plugins" | tr '\\' /)" \
        >"$folder/qt.conf"
done

# A compiler cache in the machine's cache folder: a fresh clone compiles only what changed since
# any earlier build on this machine. Paths under the clone are hashed relative to it, so that
# clones in other folders share the objects; the benchmark tools are left out.
export CCACHE_DIR=$cache/ccache CCACHE_BASEDIR=$root CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-3G}
ccache --zero-stats >/dev/null
say "building bom2eskd for Windows in $build (compiler cache $CCACHE_DIR)"
t0=$(date +%s)
cpu_seconds
cpu0=$cpu
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$qt;$gtest" -DBOM2ESKD_BENCH=OFF \
    -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build "$build" -j"$(nproc)"
cpu_seconds
say "built in $(( $(date +%s) - t0 )) s ($(( cpu - cpu0 )) s of processor time); compiler cache: $(ccache --print-stats |
    awk -F'\t' '$1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { hits += $2 }
                 $1 == "cache_miss" { misses = $2 } END { print hits + 0 " hits, " misses + 0 " misses" }')"

# The folder a user unpacks: programs, the DLLs they load, the canvases, the README and the
# pages of doc/ it links.
version=$(sed -n 's/^project(bom2eskd VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=bom2eskd-$version-win64
package=$build/package/$name
rm -rf "$build/package"
mkdir -p "$package/share/bom2eskd/canvas" "$package/platforms" "$package/fonts"
cp "$build/bom2eskd.exe" "$build/tools/bom2eskd-preview.exe" "$package/"
for dll in Qt5Core Qt5Gui; do
    [ -f "$qt/bin/$dll.dll" ] && cp "$qt/bin/$dll.dll" "$package/"
done
for plugin in qwindows qoffscreen; do
    [ -f "$qt/plugins/platforms/$plugin.dll" ] && cp "$qt/plugins/platforms/$plugin.dll" "$package/platforms/"
done
for dll in libstdc++-6.dll libgcc_s_seh-1.dll; do cp "$runtime/$dll" "$package/"; done
cp /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$package/"
x86_64-w64-mingw32-strip --strip-unneeded "$package"/*.dll "$package"/*.exe "$package"/platforms/*.dll
# Where the program looks for its canvases beside itself.
cp "$root"/canvas/*.sch "$package/share/bom2eskd/canvas/"
# The PDF drawing (Qt's offscreen platform) reads its fonts from one folder on Windows: fonts/
# beside the program, which qt.conf makes Qt's library folder.
cp /usr/share/fonts/truetype/osifont/osifont.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    "$package/fonts/"
printf '[Paths]\r\nPrefix = .\r\nLibraries = .\r\nPlugins = .\r\n' >"$package/qt.conf"
cp "$root/README.md" "$package/"
mkdir -p "$package/doc/images"
cp "$root"/doc/*.md "$package/doc/"
cp "$root"/doc/images/*.png "$package/doc/images/"
(cd "$build/package" && rm -f "$name.zip" && zip -qr "$name.zip" "$name")
say "package: $package and $build/package/$name.zip"

# The tests under Wine: one CTest test per test program (a start under Wine costs; CTest
# starts the slowest of its last run first); then the counts of the GoogleTest cases.
t0=$(date +%s)
cpu_seconds
cpu0=$cpu
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 1200 || status=$?
log=$build/Testing/Temporary/LastTest.log
count() { grep -aE "^\[ +$1 +\] [0-9]+ tests?[,.]" "$log" | awk '{ n += $4 } END { print n + 0 }'; }
cpu_seconds
say "tests under Wine in $(( $(date +%s) - t0 )) s ($(( cpu - cpu0 )) s of processor time):" \
    "$(count PASSED) passed, $(count SKIPPED) skipped," \
    "$(count FAILED) failed"

# The documents of the Windows program against the Linux program's: the demo (with --pdf) and
# a few generated projects whose element texts and file names are long, every output file byte
# for byte (the run log and the console in the Linux form; tools/compare/compare_runs.py).
t0=$(date +%s)
if [ -z "$linux_program" ]; then
    bash "$root/scripts/setup.sh" g++ qtbase5-dev python3
    cmake -S "$root" -B "$build/linux" -DCMAKE_BUILD_TYPE=Release -DBOM2ESKD_TESTS=OFF \
        -DBOM2ESKD_BENCH=OFF -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
    cmake --build "$build/linux" --target bom2eskd -j"$(nproc)" >/dev/null
    linux_program=$build/linux/bom2eskd
fi
# Outside the programs' folders, whose paths the comparison masks.
cases=$(mktemp -d "${TMPDIR:-/tmp}/bom2eskd-windows-compare.XXXXXX")
python3 "$root/tools/compare/gen_projects.py" "$cases" --count 4 --seed 29 --long-names \
    --canvas "$root/canvas" --demo "$root/examples/demo/project" --demo-pdf
python3 "$root/tools/compare/compare_runs.py" "$linux_program" "$build/bom2eskd.exe" "$cases" \
    --work-wine --jobs "$(nproc)" && rm -rf "$cases" || { status=1; say "the cases are kept in $cases"; }
say "Windows documents compared with the Linux ones in $(( $(date +%s) - t0 )) s"
say "all done in $(( $(date +%s) - started )) s"
exit "$status"
