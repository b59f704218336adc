#!/usr/bin/python3
"""Writes src/render/lettering_widths.cpp: the advance widths of the drawing font (osifont)
for every character of Windows-1251, in osifont's font units (2048 to the em), so that the
program can measure a text as the renderers draw it without Qt Gui. The characters osifont
draws as a placeholder block (see sheets::Lettering) take the fallback font's (DejaVu Sans)
width at the same em size, as the renderers draw them.

Run once after a change of the fonts (Debian: fonts-osifont, fonts-dejavu-core,
python3-fonttools):

    /usr/bin/python3 tools/lettering/advance_widths.py > src/render/lettering_widths.cpp
    clang-format -i src/render/lettering_widths.cpp
"""
import sys
from fontTools.ttLib import TTFont

OSIFONT = "/usr/share/fonts/truetype/osifont/osifont.ttf"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PLACEHOLDERS = "ЁЭэё"


def advances(path):
    font = TTFont(path)
    cmap = font.getBestCmap()
    metrics = font["hmtx"].metrics
    em = font["head"].unitsPerEm
    return {code: metrics[glyph][0] / em for code, glyph in cmap.items()}, em


def main():
    osi, em = advances(OSIFONT)
    dejavu, _ = advances(DEJAVU)
    chars = []
    for byte in range(0x20, 0x100):
        try:
            ch = bytes([byte]).decode("cp1251")
        except UnicodeDecodeError:
            continue
        code = ord(ch)
        if ch in PLACEHOLDERS or code not in osi:
            width = dejavu.get(code)
        else:
            width = osi[code]
        if width is None:
            continue
        chars.append((code, round(width * em)))
    chars.sort()
    out = sys.stdout
    out.write("// Written by tools/lettering/advance_widths.py from osifont (DejaVu Sans for the\n")
    out.write("// letters osifont draws as a block): do not edit.\n\n")
    out.write('#include "render/sheet_geometry.h"\n\n')
    out.write("namespace bom2eskd {\n\nnamespace render {\n\n")
    out.write("const Lettering::Advance Lettering::kAdvances[] = {\n")
    for i in range(0, len(chars), 6):
        row = " ".join("{0x%04X, %d}," % c for c in chars[i:i + 6])
        out.write("    " + row + "\n")
    out.write("};\n\n")
    out.write("const int Lettering::kAdvanceCount = sizeof kAdvances / sizeof kAdvances[0];\n\n")
    out.write("}  // namespace render\n\n}  // namespace bom2eskd\n")


if __name__ == "__main__":
    main()
