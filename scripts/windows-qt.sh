#!/usr/bin/env bash
# Usage: scripts/windows-qt.sh [--cached-only]   (--cached-only: exit 3 instead of building)
# Builds Qt 5 (qtbase: Core, Gui and the rest of the base module) for 64-bit Windows with
# MinGW-w64 from Debian's own Qt source package, once per machine: the result is kept in the
# system's cache folder, keyed by the Qt version and the build options. Prints the folder the
# built Qt is in as its last line. Needs root for the apt packages and the deb-src entry.
#
# A machine without that Qt in its cache takes it, instead of building it, from an archive of
# the cache folders that an earlier build made, when ../shared/windows/ beside the repository
# (BOM2ESKD_WINDOWS_ARCHIVES names another folder) holds one for the key: the archives this
# script knows are listed below with their sha256, and an archive whose checksum differs is
# refused (exit 1). It also holds GoogleTest for Windows, which scripts/windows.sh then finds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/bom2eskd
archives=${BOM2ESKD_WINDOWS_ARCHIVES:-$(dirname "$root")/shared/windows}
# Known archives: the Qt key, the file name and its sha256. A new archive (Debian updated
# qtbase-opensource-src, so the key changed) gets its line here, with the checksum of the file
# as it was made, not as it was found.
known_archives=(
    "a2bff5c5ad1e qt-5.15.8+dfsg-11+deb12u3-mingw64-a2bff5c5ad1e+gtest-1.12.1-0.2.tar.xz ab0db653ed60544868de62270d5e81b2bf1aec769a9402bc39e653d1b516d9cd"
)
# Without any Windows Qt in the cache nor a known archive of one, --cached-only has nothing to
# look up: it stops before installing anything.
if [ "${1:-}" = "--cached-only" ] && ! compgen -G "$cache/qt-*-mingw64-*/.complete" >/dev/null; then
    found=no
    for entry in "${known_archives[@]}"; do
        read -r _ file _ <<<"$entry"
        [ -f "$archives/$file" ] && found=yes
    done
    if [ "$found" = no ]; then
        echo "No Qt for Windows in the cache ($cache) nor a known archive of one in $archives" >&2
        exit 3
    fi
fi

# Debian's source of the Qt base module, of the same suite as the machine: the entry is added
# before the packages are installed, so that one update of the package lists serves both.
sources=/etc/apt/sources.list.d/bom2eskd-qt-source.sources
if [ -z "$(apt-cache showsrc qtbase-opensource-src 2>/dev/null)" ] && [ ! -f "$sources" ]; then
    suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
    echo "Adding a deb-src entry for $suite ($sources)" >&2
    cat >"$sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
fi
bash "$root/scripts/setup.sh" ca-certificates dpkg-dev xz-utils make g++ g++-mingw-w64-x86-64 \
    python3 perl

if [ -z "$(apt-cache showsrc qtbase-opensource-src 2>/dev/null)" ]; then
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

# The archive of this key, when there is one: checked against the checksum written above,
# unpacked beside the cache and moved into it folder by folder (a folder appears only whole;
# another run unpacking at the same time waits for the lock). Its folders are the cache's own
# names, so that GoogleTest is found too when it is the version scripts/windows.sh wants.
for entry in "${known_archives[@]}"; do
    read -r archive_key file sum <<<"$entry"
    [ "$archive_key" = "$key" ] && [ -f "$archives/$file" ] || continue
    mkdir -p "$cache"
    exec 9>"$cache/.unpack.lock"
    flock 9
    if [ ! -f "$prefix/.complete" ]; then
        start=$(date +%s)
        unpack=$(mktemp -d "$cache/unpack.XXXXXX")
        trap 'rm -rf "$unpack"' EXIT
        # Checked and unpacked from one copy, so that what is unpacked is what was checked.
        cp "$archives/$file" "$unpack/archive"
        actual=$(sha256sum "$unpack/archive" | cut -d' ' -f1)
        if [ "$actual" != "$sum" ]; then
            echo "REFUSED: $archives/$file has sha256 $actual," >&2
            echo "  not the $sum this script expects of the Qt $version archive (key $key);" >&2
            echo "  it was damaged or replaced: remove it (scripts/windows.sh then builds Qt) or put" >&2
            echo "  the right file there" >&2
            exit 1
        fi
        echo "Qt $version for Windows: unpacking $archives/$file (sha256 checked) into $cache" >&2
        tar -xJf "$unpack/archive" -C "$unpack" --no-same-owner
        for folder in "$unpack"/qt-*-mingw64-* "$unpack"/gtest-*-mingw64; do
            [ -f "$folder/.complete" ] || continue
            target=$cache/$(basename "$folder")
            [ -f "$target/.complete" ] && continue
            rm -rf "$target"
            mv "$folder" "$target"
        done
        rm -rf "$unpack"
        trap - EXIT
        if [ ! -f "$prefix/.complete" ]; then
            echo "$archives/$file has no $(basename "$prefix")/ with its .complete marker" >&2
            exit 1
        fi
        echo "  unpacked in $(( $(date +%s) - start )) s" >&2
    fi
    exec 9>&-
    echo "Qt $version for Windows: cached in $prefix" >&2
    echo "$prefix"
    exit 0
done
if [ "${1:-}" = "--cached-only" ]; then
    echo "Qt $version for Windows is not in the cache ($prefix) and $archives has no archive" >&2
    echo "  of it that this script knows (key $key)" >&2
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
