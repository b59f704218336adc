// bom2eskd-lettering-widths: writes the advance widths that the PDFs set every character of
// Windows-1251 with (the drawing font's, the program's own letters' and, for the characters the
// drawing font has no letter for, the fallback's), in the drawing font's units, as the table
// that measures texts without Qt Gui. Run it after a change of the fonts or of the own letters:
//
//   bom2eskd-lettering-widths > src/render/lettering_widths.cpp
//   clang-format -i src/render/lettering_widths.cpp

#include <QTextCodec>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "base/cp1251_codec.h"
#include "render/sheet_geometry.h"
#include "render/sheet_pdf.h"

using namespace bom2eskd;

int main() {
    render::PdfContext context;
    render::PdfFonts fonts;
    std::vector<std::pair<uint, long>> widths;
    for (int byte = 0x20; byte < 0x100; ++byte) {
        const char c = static_cast<char>(byte);
        const QString character = windows1251()->toUnicode(&c, 1);
        const uint code = character.size() == 1 ? character.at(0).unicode() : 0xFFFD;
        if (code == 0xFFFD || fonts.sourceOf(code) == render::GlyphSource::None)
            continue;
        widths.emplace_back(code,
                            std::lround(fonts.advanceOf(code) * render::Lettering::unitsPerEm));
    }
    std::sort(widths.begin(), widths.end());
    std::printf(
        "// Written by bom2eskd-lettering-widths (tools/lettering) from the PDFs' lettering: do "
        "not\n// edit.\n\n#include \"render/sheet_geometry.h\"\n\nnamespace bom2eskd {\n\n"
        "namespace render {\n\nconst Lettering::Advance Lettering::kAdvances[] = {\n");
    for (size_t i = 0; i < widths.size(); ++i)
        std::printf("%s{0x%04X, %ld},%s", i % 6 == 0 ? "    " : " ", widths[i].first,
                    widths[i].second, i % 6 == 5 || i + 1 == widths.size() ? "\n" : "");
    std::printf(
        "};\n\nconst int Lettering::kAdvanceCount = sizeof kAdvances / sizeof kAdvances[0];\n\n"
        "}  // namespace render\n\n}  // namespace bom2eskd\n");
    return 0;
}
