#include "sheets/field_fit.h"

#include <algorithm>
#include <cmath>

#include "pcad/schematic_reader.h"
#include "render/sheet_geometry.h"
#include "sheets/text_check.h"

namespace bom2eskd {

namespace sheets {

std::vector<TooWide> fieldsTooWide(const QByteArray& file) {
    std::vector<TooWide> found;
    pcad::Schematic schematic;
    QString error;
    if (!pcad::readSchematic(file, schematic, error))
        return found;
    for (const pcad::Sheet& sheet : schematic.sheets) {
        for (const pcad::Text& text : sheet.texts) {
            if (text.field.isEmpty() || text.text.isEmpty() || text.rotation != 0)
                continue;
            const bool named = std::any_of(found.begin(), found.end(),
                                           [&](const TooWide& t) { return t.field == text.field; });
            if (named)
                continue;
            const FormCell cell = cellAround(sheet.lines, text.x, text.y);
            const double left = cell.left;
            const double right = cell.right;
            const render::TextPlacement placement = render::placeText(text);
            const double width = render::textWidth(text.text, placement.emSize);
            double available = 0;
            switch (placement.align) {
                case render::TextAlign::Start:
                    available = right - text.x;
                    break;
                case render::TextAlign::Middle:
                    available = 2 * std::min(text.x - left, right - text.x);
                    break;
                case render::TextAlign::End:
                    available = text.x - left;
                    break;
            }
            // The letters keep off the lines on each side.
            if (std::isfinite(available) && width > available - 2 * kLineClearance)
                found.push_back({text.field, text.text, width, available});
        }
    }
    return found;
}

}  // namespace sheets

}  // namespace bom2eskd
