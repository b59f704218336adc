#include "sheets/field_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "pcad/schematic_reader.h"
#include "render/sheet_geometry.h"

namespace bom2eskd {

namespace sheets {

std::vector<TooWide> fieldsTooWide(const QByteArray& file) {
    std::vector<TooWide> found;
    pcad::Schematic schematic;
    QString error;
    if (!pcad::readSchematic(file, schematic, error))
        return found;
    constexpr double kEps = 0.001;
    for (const pcad::Sheet& sheet : schematic.sheets) {
        for (const pcad::Text& text : sheet.texts) {
            if (text.field.isEmpty() || text.text.isEmpty() || text.rotation != 0)
                continue;
            const bool named = std::any_of(found.begin(), found.end(),
                                           [&](const TooWide& t) { return t.field == text.field; });
            if (named)
                continue;
            double left = -std::numeric_limits<double>::infinity();
            double right = std::numeric_limits<double>::infinity();
            for (const pcad::Line& line : sheet.lines) {
                if (std::fabs(line.x1 - line.x2) > kEps ||
                    std::min(line.y1, line.y2) > text.y + kEps ||
                    std::max(line.y1, line.y2) < text.y - kEps)
                    continue;
                if (line.x1 <= text.x + kEps)
                    left = std::max(left, line.x1);
                else
                    right = std::min(right, line.x1);
            }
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
            // Half a millimetre on each side keeps the letters off the lines.
            if (std::isfinite(available) && width > available - 1.0)
                found.push_back({text.field, text.text, width, available});
        }
    }
    return found;
}

}  // namespace sheets

}  // namespace bom2eskd
