#!/usr/bin/env bash
# Usage: scripts/windows-qt.sh [--cached-only]   (--cached-only: exit 3 instead of building)
# Builds Qt 5 (qtbase: Core, Gui and the rest of the base module) for 64-bit Windows with
# MinGW-w64 from Debian's own Qt source package, once per machine: the result is kept in the
# system's cache folder, keyed by the Qt version and the build options. Prints the folder the
# built Qt is in as its last line. Needs root for the apt packages and the deb-src entry.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/bom2eskd
# Without any Windows Qt in the cache, --cached-only has nothing to look up: it stops before
# installing anything.
if [ "${1:-}" = "--cached-only" ] && ! compgen -G "$cache/qt-*-mingw64-*/.complete" >/dev/null; then
    echo "No Qt for Windows in the cache ($cache)" >&2
    exit 3
fi

bash "$root/scripts/setup.sh" ca-certificates dpkg-dev xz-utils make g++ g++-mingw-w64-x86-64 \
    python3 perl

# Debian's source of the Qt base module, of the same suite as the machine.
sources=/etc/apt/sources.list.d/bom2eskd-qt-source.sources
if ! apt-cache showsrc qtbase-opensource-src >/dev/null 2>&1 ||
    [ -z "$(apt-cache showsrc qtbase-opensource-src 2>/dev/null)" ]; then
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    echo "Adding a deb-src entry for $suite ($sources)" >&2
    cat >"$sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    apt-get update -qq
fi
version=$(apt-cache showsrc qtbase-opensource-src | sed -n 's/^Version: //p' | sort -V | tail -n 1)

# The options decide the build: they are part of the cache key. Debian's source leaves out the
# Wintab headers (their licence forbids changes), so tablet events are off; the programs draw on
# the offscreen platform and need neither them nor the windows platform plugin.
options=(-xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
    -opensource -confirm-license -release -shared -strip -nomake examples -nomake tests
    -no-widgets -no-feature-tabletevent -no-opengl -no-dbus -no-icu -no-openssl -no-fontconfig -no-sql-sqlite
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre)
toolchain=posix   # MinGW-w64 with POSIX threads: std::thread and friends work
key=$(printf '%s\n' "$version" "$toolchain" "${options[@]}" | sha256sum | cut -c1-12)
prefix=$cache/qt-$version-mingw64-$key
if [ -f "$prefix/.complete" ]; then
    echo "Qt $version for Windows: cached in $prefix" >&2
    echo "$prefix"
    exit 0
fi
if [ "${1:-}" = "--cached-only" ]; then
    echo "Qt $version for Windows is not in the cache ($prefix)" >&2
    exit 3
fi

# The posix-thread variants of the MinGW compilers under the names Qt's make spec calls.
tools=$cache/mingw64-$toolchain/bin
mkdir -p "$tools"
for tool in gcc g++; do
    ln -sf "/usr/bin/x86_64-w64-mingw32-$tool-$toolchain" "$tools/x86_64-w64-mingw32-$tool"
done
export PATH=$tools:$PATH

start=$(date +%s)
work=$(mktemp -d "$cache/qt-build.XXXXXX")
# Kept when a step fails, for its logs.
trap 'status=$?; if [ "$status" = 0 ]; then rm -rf "$work"; else echo "Qt build failed; logs in $work" >&2; fi' EXIT
echo "Building Qt $version for Windows (first time on this machine; this takes a while)" >&2
echo "  source: apt-get source qtbase-opensource-src=$version into $work" >&2
(cd "$work" && apt-get source -qq "qtbase-opensource-src=$version" >/dev/null 2>&1)
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qtbase-opensource-src-*' | head -n 1)
mkdir -p "$work/build"
echo "  configure: ${options[*]}" >&2
(cd "$work/build" && "$src/configure" -prefix "$prefix" "${options[@]}" \
    >"$work/configure.log" 2>&1) || { tail -n 40 "$work/configure.log" >&2; exit 1; }
echo "  make -j$(nproc) (log: $work/make.log)" >&2
(cd "$work/build" && make -j"$(nproc)" >"$work/make.log" 2>&1) ||
    { tail -n 40 "$work/make.log" >&2; exit 1; }
# Installed into a staging root first: the cache folder only appears when it is whole.
(cd "$work/build" && make install INSTALL_ROOT="$work/stage" >"$work/install.log" 2>&1) ||
    { tail -n 40 "$work/install.log" >&2; exit 1; }
rm -rf "$prefix"
mv "$work/stage$prefix" "$prefix"
touch "$prefix/.complete"
echo "Qt $version for Windows built in $(( $(date +%s) - start )) s: $prefix" >&2
echo "$prefix"
