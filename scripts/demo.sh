#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds bom2eskd and runs it on the bundled demo project and on
# the KiCad demo board (examples/kicad/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" ca-certificates g++ make cmake qtbase5-dev fonts-osifont \
    fonts-dejavu-core
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DBOM2ESKD_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target bom2eskd bom2eskd-preview >/dev/null
# Runs from any folder: the build has the canvases in build/share/bom2eskd/canvas/.
status=0
"$root/build/bom2eskd" --pdf "$root/examples/demo/project/demo.do" || status=$?
echo
echo "Demo documents (run log first):"
ls -1 "$root/examples/demo/out/Tavrin_utf8.log" "$root"/examples/demo/out/*.sch \
    "$root"/examples/demo/out/*.txt 2>/dev/null || true
# A browser page per document, to look at the sheets without a CAD system.
mkdir -p "$root/examples/demo/out/preview"
for sheet in "$root"/examples/demo/out/*.sch; do
    [ -e "$sheet" ] || continue
    name=$(basename "$sheet" .sch)
    "$root/build/tools/bom2eskd-preview" "$sheet" -o "$root/examples/demo/out/preview/$name.html" || true
done
echo "Previews (open in a browser): $root/examples/demo/out/preview/"
echo "Print-ready PDFs (PDF/A-1b, one page per sheet at true size), beside the documents:"
ls -1 "$root"/examples/demo/out/*.pdf 2>/dev/null || true
# The KiCad demo: a board's netlist given alone (its documents go to eskd/ beside it).
echo
kicad_status=0
"$root/build/bom2eskd" --pdf "$root/examples/kicad/amplifier.xml" || kicad_status=$?
echo "KiCad demo documents (run log first), from examples/kicad/amplifier.xml:"
ls -1 "$root/examples/kicad/eskd/Tavrin_utf8.log" "$root"/examples/kicad/eskd/*.sch \
    "$root"/examples/kicad/eskd/*.txt 2>/dev/null || true
echo "Their PDFs:"
ls -1 "$root"/examples/kicad/eskd/*.pdf 2>/dev/null || true
[ $status -ne 0 ] || status=$kicad_status
exit $status
