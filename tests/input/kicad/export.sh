#!/usr/bin/env bash
# Exports the netlists of the KiCad tests with kicad-cli into FOLDER (default: the fixtures kept
# for machines without KiCad, here and the demo's in examples/kicad/): each board as the intermediate XML
# (NAME.xml, `--format kicadxml`) and as the s-expression netlist (NAME.net). The boards are our
# own (the KiCad demo's amplifier and set_b here, written by make_schematics.py) and two of
# KiCad's demo projects (complex_hierarchy: a hierarchy with a sheet used twice and multi-unit
# symbols; ecc83: multi-unit tubes), copied first, as kicad-cli may write beside a schematic.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)
out=${1:-$here}
demo_out=${1:-$repo/examples/kicad}
demos=${KICAD_DEMOS:-/usr/share/kicad/demos}
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$repo/examples/kicad/amplifier.kicad_sch" "$here/set_b.kicad_sch" "$scratch/"
cp -r "$demos/complex_hierarchy" "$demos/ecc83" "$scratch/"
export_both() {  # NAME SCHEMATIC [FOLDER]
    local to=${3:-$out}
    (cd "$scratch" &&
        kicad-cli sch export netlist --format kicadxml -o "$to/$1.xml" "$2" >/dev/null &&
        kicad-cli sch export netlist -o "$to/$1.net" "$2" >/dev/null)
}
export_both amplifier amplifier.kicad_sch "$demo_out"
export_both set_b set_b.kicad_sch 2>/dev/null  # it warns of its unannotated symbol on purpose
export_both complex_hierarchy complex_hierarchy/complex_hierarchy.kicad_sch
export_both ecc83 ecc83/ecc83-pp.kicad_sch
