#include "sheets/field_fit.h"

#include <algorithm>
#include <cmath>

#include "pcad/schematic_reader.h"
#include "render/sheet_geometry.h"
#include "sheets/text_check.h"

namespace bom2eskd {

namespace sheets {

namespace {

/// The room (mm) that a text set at `at` along its direction, aligned by `align`, has between
/// the cell's sides `low` and `high` that it runs towards and away from.
double roomAlong(render::TextAlign align, double at, double low, double high) {
    switch (align) {
        case render::TextAlign::Start:
            return high - at;
        case render::TextAlign::Middle:
            return 2 * std::min(at - low, high - at);
        case render::TextAlign::End:
            return at - low;
    }
    return 0;
}

}  // namespace

std::vector<TooWide> fieldsTooWide(const QByteArray& file,
                                   const std::vector<pcad::FieldValue>& standIns) {
    std::vector<TooWide> found;
    pcad::Schematic schematic;
    QString error;
    if (!pcad::readSchematic(file, schematic, error))
        return found;
    for (const pcad::Sheet& sheet : schematic.sheets) {
        for (pcad::Text text : sheet.texts) {
            if (text.field.isEmpty()) {
                // A stand-in shows its field's value.
                const QString& shown = text.text;
                const auto standIn = std::find_if(
                    standIns.begin(), standIns.end(), [&](const pcad::FieldValue& value) {
                        return shown.size() == value.name.size() + 2 &&
                               shown.startsWith(QLatin1Char('?')) &&
                               shown.endsWith(QLatin1Char('?')) &&
                               shown.midRef(1, value.name.size()) == value.name;
                    });
                if (standIn == standIns.end())
                    continue;
                text.field = standIn->name;
                text.text = standIn->value;
            }
            // Along the x axis (0, 180 degrees) or the y axis (90, 270); other angles are not
            // measured.
            const int turn = static_cast<int>(std::lround(text.rotation)) % 360;
            const bool level = turn == 0 || turn == 180;
            if (text.text.isEmpty() || (!level && turn != 90 && turn != 270) ||
                std::abs(text.rotation - std::lround(text.rotation)) > 1e-9)
                continue;
            const bool named = std::any_of(found.begin(), found.end(),
                                           [&](const TooWide& t) { return t.field == text.field; });
            if (named)
                continue;
            const FormCell cell = cellAround(sheet.lines, text.x, text.y);
            const render::TextPlacement placement = render::placeText(text);
            const double width = render::textWidth(text.text, placement.emSize);
            // The text runs towards +x (0), +y (90), -x (180) or -y (270): seen along its
            // direction, the cell's sides swap for the last two.
            const double at = level ? text.x : text.y;
            const double low = level ? cell.left : cell.bottom;
            const double high = level ? cell.right : cell.top;
            const double available = turn < 180 ? roomAlong(placement.align, at, low, high)
                                                : roomAlong(placement.align, -at, -high, -low);
            // The letters keep off the lines on each side.
            if (std::isfinite(available) && width > available - 2 * kLineClearance)
                found.push_back({text.field, text.text, width, available});
        }
    }
    return found;
}

}  // namespace sheets

}  // namespace bom2eskd
