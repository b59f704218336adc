#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, checks that apt would install it
# with its dependencies, unpacks it into a scratch root (dpkg-deb -x: the machine is left as it
# is), checks that every page the installed README links is in it, and runs the unpacked
# program on a copy of the demo project from /, where no canvas folder is at hand: its
# documents, lists and log must equal the reviewed ones of the end-to-end test, with the
# canvases read from the package's share/bom2eskd/canvas.
# Usage: scripts/package_test.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: package_test.sh BUILD_DIR}" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }

rm -f "$build"/bom2eskd_*.deb
(cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack failed"; }
debs=("$build"/bom2eskd_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one bom2eskd_*.deb in $build"
deb=${debs[0]}
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends == *libqt5core5a* && $depends == *libqt5gui5* ]] ||
    fail "the Qt libraries are not among the dependencies"
# apt resolves the package and its dependencies (simulation only: nothing is installed).
apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 ||
    { cat "$scratch/apt.log"; fail "apt would not install the package"; }
grep -q '^Inst bom2eskd ' "$scratch/apt.log" || { cat "$scratch/apt.log"; fail "apt would not install bom2eskd"; }

installed=$scratch/root
dpkg-deb -x "$deb" "$installed"
for file in usr/bin/bom2eskd usr/bin/bom2eskd-preview usr/share/bom2eskd/canvas/per_canvas.sch \
    usr/share/bom2eskd/canvas/sp_canvas.sch usr/share/bom2eskd/canvas/vp_canvas.sch \
    usr/share/man/man1/bom2eskd.1 usr/share/doc/bom2eskd/README.md \
    usr/share/doc/bom2eskd/examples/demo/project/demo.do; do
    [ -f "$installed/$file" ] || fail "missing in the package: /$file"
done
[ -d "$installed/usr/share/doc/bom2eskd/examples/demo/out" ] || fail "missing: the demo's out folder"
# Every page and picture the installed README links is installed beside it.
docs=$installed/usr/share/doc/bom2eskd
for link in $(grep -o '](doc/[^)#]*' "$docs/README.md" | cut -c3- | sort -u); do
    [ -f "$docs/$link" ] || fail "the README links /usr/share/doc/bom2eskd/$link, which is not in the package"
done

# The demo as a user would copy it from the package, run from / with an absolute path.
demo=$scratch/demo
mkdir -p "$demo/out"
cp -r "$installed/usr/share/doc/bom2eskd/examples/demo/project" "$demo/project"
status=0
(cd / && "$installed/usr/bin/bom2eskd" "$demo/project/demo.do") >"$scratch/stdout" \
    2>"$scratch/stderr" || status=$?
cat "$scratch/stdout" "$scratch/stderr"
[ $status -eq 0 ] || fail "the installed program exited with status $status"

expected=$root/tests/e2e/demo_expected
canvas=$installed/usr/share/bom2eskd/canvas
grep -qF "Открываем \"$canvas/per_canvas.sch\" файл;" "$demo/out/Tavrin_utf8.log" ||
    fail "the log does not name the installed canvas $canvas/per_canvas.sch"
# The reviewed log was written from the working folder <root>/run, given ../project/demo.do,
# with the canvases in ../canvas.
sed -e "s|\"$demo/project/demo.do\"|\"../project/demo.do\"|g" \
    -e "s|\"$demo/project/demo.ini\"|\"../project/demo.ini\"|g" \
    -e "s|$canvas/|@ROOT@/run/../canvas/|g" -e "s|$demo|@ROOT@|g" "$demo/out/Tavrin_utf8.log" \
    >"$scratch/log"
[ "$(cd "$demo/out" && ls | sort)" = "$(cd "$expected" && ls | sort)" ] ||
    fail "the files written differ from $expected: $(cd "$demo/out" && ls | tr '\n' ' ')"
compared=0
for file in "$expected"/*; do
    name=$(basename "$file")
    written=$demo/out/$name
    [ "$name" = Tavrin_utf8.log ] && written=$scratch/log
    cmp -s "$written" "$file" || { diff "$written" "$file" | head -20; fail "$name differs"; }
    compared=$((compared + 1))
done
"$installed/usr/bin/bom2eskd-preview" "$demo/out/"*ВП.sch -o "$scratch/preview.html" >/dev/null
[ -s "$scratch/preview.html" ] || fail "the installed preview wrote no page"
echo "package test: installed program on the demo from /: $compared files equal the reviewed ones"
# The PDFs too: the package brings in what drawing them needs.
(cd / && "$installed/usr/bin/bom2eskd" --quiet --pdf "$demo/project/demo.do") >/dev/null 2>&1 ||
    fail "the installed program failed with --pdf"
pdfs=$(ls "$demo/out/"*.pdf | wc -l)
[ "$pdfs" -eq "$(ls "$demo/out/"*.sch | wc -l)" ] || fail "--pdf wrote $pdfs PDFs"
echo "package test: the installed program wrote a PDF beside each of the $pdfs documents"
