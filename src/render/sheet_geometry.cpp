/*
 * Turns sheet records into the measures a renderer needs, in sheet millimetres with y upwards.
 * frameOf gathers the line ends and text anchors into a Box, picks the paper from the first source
 * that gives one, then widens a copy of it into the view. placeText reads the justification word
 * and the letter height to set font size, alignment and baseline, while textWidth sums table
 * advances at a font size. The functions keep no state between calls except constants built on
 * first use.
 */
#include "render/sheet_geometry.h"

#include <algorithm>

namespace bom2eskd {

namespace render {
namespace {

/// Line width of a record without one.
constexpr double kDefaultLineWidth = 0.25;

/// Letter height of a text whose style is unknown.
constexpr double kDefaultLetterHeight = 2.5;

/// Paper of a sheet in millimetres, portrait, from its page size word; 0 when unknown.
void paperSize(const QString& pageSize, double& shortSide, double& longSide) {
    static const struct {
        const char* name;
        double shortSide, longSide;
    } sizes[] = {{"Size_A4", 210, 297},    {"Size_A3", 297, 420},    {"Size_A2", 420, 594},
                 {"Size_A1", 594, 841},    {"Size_A0", 841, 1189},   {"Size_A", 215.9, 279.4},
                 {"Size_B", 279.4, 431.8}, {"Size_C", 431.8, 558.8}, {"Size_D", 558.8, 863.6},
                 {"Size_E", 863.6, 1117.6}};
    shortSide = longSide = 0;
    for (const auto& size : sizes) {
        // The whole word must match, whatever its case, so "Size_A" is not taken for "Size_A4".
        if (pageSize.compare(QLatin1String(size.name), Qt::CaseInsensitive) == 0) {
            shortSide = size.shortSide;
            longSide = size.longSide;
        }
    }
}

}  // namespace

void Box::add(double x, double y) {
    // The first point replaces the zero corners; otherwise each box would stretch to the origin.
    if (empty) {
        minX = maxX = x;
        minY = maxY = y;
        empty = false;
    } else {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
}

SheetFrame frameOf(const pcad::Sheet& sheet, const pcad::Schematic& schematic) {
    Box drawing;
    for (const pcad::Line& line : sheet.lines) {
        drawing.add(line.x1, line.y1);
        drawing.add(line.x2, line.y2);
    }
    for (const pcad::Text& text : sheet.texts) {
        // Only the anchor counts, so letters may reach beyond the box.
        drawing.add(text.x, text.y);
    }
    SheetFrame frame;
    Box& paper = frame.paper;
    double shortSide = 0, longSide = 0;
    paperSize(sheet.pageSize, shortSide, longSide);
    // Portrait is kept while the drawing fits within half a millimetre: on A4, a line reaching x =
    // 287 exceeds 210.5, so the paper becomes 297 by 210.
    if (shortSide > 0) {
        const bool portrait =
            drawing.empty || (drawing.maxX <= shortSide + 0.5 && drawing.maxY <= longSide + 0.5);
        paper.add(0, 0);
        paper.add(portrait ? shortSide : longSide, portrait ? longSide : shortSide);
    } else if (sheet.hasPrintRegion && sheet.regionX1 != sheet.regionX2 &&
               sheet.regionY1 != sheet.regionY2) {
        // The two corners may come in either order, since add() sorts them into minimum and
        // maximum.
        paper.add(sheet.regionX1, sheet.regionY1);
        paper.add(sheet.regionX2, sheet.regionY2);
    } else if (schematic.workspaceWidth > 0 && schematic.workspaceHeight > 0) {
        paper.add(0, 0);
        paper.add(schematic.workspaceWidth, schematic.workspaceHeight);
    } else if (!drawing.empty) {
        paper = drawing;
    } else {
        paper.add(0, 0);
        paper.add(210, 297);
    }
    frame.view = paper;
    // An empty box still holds zeros, which would pull the origin into the view.
    if (!drawing.empty) {
        frame.view.add(drawing.minX, drawing.minY);
        frame.view.add(drawing.maxX, drawing.maxY);
    }
    return frame;
}

double lineWidth(const pcad::Line& line) {
    return line.width > 0 ? line.width : kDefaultLineWidth;
}

namespace {

/// Whether the ASCII word `part` (of `length` characters) stands in `text` at `at`.
bool asciiAt(const QString& text, int at, const char* part, int length) {
    // A text shorter than the suffix gives a negative `at` from endsWith and is refused here,
    // before the pointer is formed.
    if (at < 0 || at + length > text.size())
        return false;
    const QChar* characters = text.constData() + at;
    for (int i = 0; i < length; ++i) {
        if (characters[i].unicode() != static_cast<uchar>(part[i]))
            return false;
    }
    return true;
}

bool startsWith(const QString& text, const char (&part)[6]) {
    return asciiAt(text, 0, part, 5);
}

// N counts the terminating zero, so "Center" has N = 7 and six characters are compared.
template <int N>
bool endsWith(const QString& text, const char (&part)[N]) {
    return asciiAt(text, text.size() - (N - 1), part, N - 1);
}

}  // namespace

TextPlacement placeText(const pcad::Text& text) {
    const double letters = text.height > 0 ? text.height : kDefaultLetterHeight;
    const QString& j = text.justify;
    TextPlacement placement;
    // Letters 2.5 mm high give an em of about 3.38 mm.
    placement.emSize = letters / Lettering::capHeight;
    // A plain comparison of characters: every text of every sheet is placed.
    placement.align = endsWith(j, "Center")  ? TextAlign::Middle
                      : endsWith(j, "Right") ? TextAlign::End
                                             : TextAlign::Start;
    // With 2.5 mm letters the baseline lies 2.5 mm below the anchor for "Upper", 0 for "Lower" and
    // 1.25 for any other word, an empty one included.
    placement.baselineDown = startsWith(j, "Upper")   ? letters
                             : startsWith(j, "Lower") ? 0
                                                      : letters / 2;
    return placement;
}

double textWidth(const QString& text, double emSize) {
    const Lettering::Advance* begin = Lettering::kAdvances;
    const Lettering::Advance* end = begin + Lettering::kAdvanceCount;
    const auto advanceOf = [&](char16_t c) -> int {
        // The binary search needs kAdvances sorted by ascending character.
        const Lettering::Advance* at = std::lower_bound(
            begin, end, c,
            [](const Lettering::Advance& a, char16_t key) { return a.character < key; });
        return at != end && at->character == c ? at->width : -1;
    };
    static const int fallback = advanceOf(u'\u041D');  // Н
    int units = 0;
    // This steps through UTF-16 units, so a surrogate pair is looked up as two characters.
    for (const QChar c : text) {
        const int width = advanceOf(c.unicode());
        units += width < 0 ? fallback : width;
    }
    // Dividing by a double keeps the fraction: 1024 units at an em of 4 mm give 2 mm.
    return units / Lettering::unitsPerEm * emSize;
}

const char* Lettering::family() {
    return "osifont";
}

const char* Lettering::fallbackFamily() {
    return "DejaVu Sans";
}

const QString& Lettering::placeholderCharacters() {
    static const QString characters = QStringLiteral("ЁЭэё");
    return characters;
}

}  // namespace render

}  // namespace bom2eskd
