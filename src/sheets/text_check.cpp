/*
 * Finds the texts of a written document that leave their cell of the form or lie over one another,
 * and words a message for each. Both files are read as schematics; the canvas supplies the lines
 * and captions, the document the texts to check. For each text, one probe point picks the cell
 * from the canvas lines, and a box computed from the lettering widths is then compared with that
 * cell and with the boxes of earlier texts on the same sheet. Captions of neighbouring canvas
 * cells are looked up only once a fault is found, to name the column.
 */
#include "sheets/text_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/sheet_geometry.h"

namespace bom2eskd {

namespace sheets {

namespace {

// Tolerance for comparing coordinates. It has to stay well below the 0.01 step of probeOf, or a
// probe could no longer be told from the line its text is anchored on.
constexpr double kEps = 0.001;
constexpr double kPi = 3.14159265358979323846;

/// A point of the text's own frame (`along` its baseline from its anchor, `up` across it) on
/// the sheet.
struct Point {
    double x, y;
};
Point onSheet(const pcad::Text& text, double along, double up) {
    const double angle = text.rotation * kPi / 180;
    // Flipping mirrors along the baseline only and comes before the rotation, so a flipped text
    // runs the other way from its anchor while its letters keep the same up direction.
    if (text.flipped)
        along = -along;
    // Ordinary counterclockwise rotation about the anchor: at 90 degrees, along 3 and up 1 give (x
    // - 1, y + 3).
    return {text.x + along * std::cos(angle) - up * std::sin(angle),
            text.y + along * std::sin(angle) + up * std::cos(angle)};
}

double letterHeight(const render::TextPlacement& placement) {
    return placement.emSize * render::Lettering::capHeight;
}

/// The point that decides a text's cell: just inside its start (its centre when centred, its
/// end when set to the right), halfway up its letters.
Point probeOf(const pcad::Text& text) {
    const render::TextPlacement placement = render::placeText(text);
    // The small step decides the side when the anchor stands exactly on a line. With a line at x
    // 20, an end-aligned text anchored there probes 19.99 and takes the line as its right side;
    // without the step cellAround would take it as the left one.
    const double along = placement.align == render::TextAlign::Start ? 0.01
                         : placement.align == render::TextAlign::End ? -0.01
                                                                     : 0.0;
    return onSheet(text, along, letterHeight(placement) / 2 - placement.baselineDown);
}

FormCell cellOf(const std::vector<pcad::Line>& lines, const pcad::Text& text) {
    const Point probe = probeOf(text);
    return cellAround(lines, probe.x, probe.y);
}

bool sameCell(const FormCell& a, const FormCell& b) {
    return std::fabs(a.left - b.left) < kEps && std::fabs(a.right - b.right) < kEps &&
           std::fabs(a.bottom - b.bottom) < kEps && std::fabs(a.top - b.top) < kEps;
}

/// The texts the canvas sheet shows itself: the form's captions (not its fields).
bool isCanvasCaption(const pcad::Text& text, const pcad::Sheet& canvas) {
    if (!text.field.isEmpty())
        return false;
    // Content, place and style must all agree, so a caption that was moved or reworded in the
    // document no longer matches and is checked like any other text.
    return std::any_of(canvas.texts.begin(), canvas.texts.end(), [&](const pcad::Text& c) {
        return c.field.isEmpty() && c.text == text.text && std::fabs(c.x - text.x) < kEps &&
               std::fabs(c.y - text.y) < kEps && c.style == text.style &&
               c.justify == text.justify && std::fabs(c.rotation - text.rotation) < kEps;
    });
}

/// Whether a canvas text is the stand-in of a field in a turned cell ("?Перв. примен.?").
bool isStandIn(const QString& text) {
    return text.size() > 2 && text.startsWith(QLatin1Char('?')) && text.endsWith(QLatin1Char('?'));
}

/// The captions of the canvas in the other cells between the same two lines as `cell`: with
/// `vertical`, the cells above and below it (its column), else those beside it (its row); top
/// to bottom, a word broken with a hyphen joined again ("обозна-" "чение").
QString captionOf(const FormCell& cell, const pcad::Sheet& canvas, bool vertical) {
    std::vector<const pcad::Text*> captions;
    for (const pcad::Text& c : canvas.texts) {
        if (!c.field.isEmpty() || c.text.trimmed().isEmpty() || isStandIn(c.text))
            continue;
        const FormCell around = cellOf(canvas.lines, c);
        // Only the two sides shared by a column (or row) are compared. If one of them is open in
        // both cells, infinity minus infinity is NaN and the comparison fails, so no caption is
        // found that way.
        const bool between = vertical ? std::fabs(around.left - cell.left) < kEps &&
                                            std::fabs(around.right - cell.right) < kEps
                                      : std::fabs(around.bottom - cell.bottom) < kEps &&
                                            std::fabs(around.top - cell.top) < kEps;
        if (between && !sameCell(around, cell))
            captions.push_back(&c);
    }
    // The y axis points up, so the larger y comes first. Captions at equal height, as in a row,
    // keep their file order.
    std::stable_sort(captions.begin(), captions.end(),
                     [](const pcad::Text* a, const pcad::Text* b) { return a->y > b->y; });
    QString caption;
    for (const pcad::Text* c : captions) {
        if (caption.endsWith(QLatin1Char('-')))
            caption.chop(1);
        else if (!caption.isEmpty())
            caption += QLatin1Char(' ');
        caption += c->text.trimmed();
    }
    return caption;
}

/// What names a text's cell: the caption of its column (of its row for a turned text, whose
/// lines run across the sheet), else the field the text shows.
QString columnCaption(const FormCell& cell, const pcad::Sheet& canvas, const pcad::Text& text) {
    // The sine is near 0 at 0 and 180 degrees and near 1 or -1 at 90 and 270, so both turned
    // directions count; the limit lies at 30 degrees from the horizontal.
    const bool turned = std::fabs(std::sin(text.rotation * kPi / 180)) > 0.5;
    const QString caption = captionOf(cell, canvas, !turned);
    return caption.isEmpty() ? text.field : caption;
}

// A cell from x 20 to 50 admits letters from 20.5 to 49.5. An infinite side passes whatever the
// letters are, so callers must test closed() separately.
bool inside(const LetterBox& box, const FormCell& cell) {
    return box.left >= cell.left + kLineClearance - kEps &&
           box.right <= cell.right - kLineClearance + kEps &&
           box.bottom >= cell.bottom + kLineClearance - kEps &&
           box.top <= cell.top - kLineClearance + kEps;
}

// Boxes must overlap by more than the tolerance in both directions; texts that merely touch do not
// count.
bool overlap(const LetterBox& a, const LetterBox& b) {
    return a.left < b.right - kEps && b.left < a.right - kEps && a.bottom < b.top - kEps &&
           b.bottom < a.top - kEps;
}

QString mm(double value) {
    return std::isfinite(value) ? QString::number(value, 'f', 2) : QStringLiteral("open");
}

QString span(double from, double to) {
    return mm(from) + QStringLiteral("..") + mm(to);
}

}  // namespace

bool FormCell::closed() const {
    return std::isfinite(left) && std::isfinite(right) && std::isfinite(bottom) &&
           std::isfinite(top);
}

FormCell cellAround(const std::vector<pcad::Line>& lines, double x, double y) {
    const double infinity = std::numeric_limits<double>::infinity();
    // The order is left, bottom, right, top. Each side starts at infinity and stays there when no
    // line bounds it.
    FormCell cell{-infinity, -infinity, infinity, infinity};
    for (const pcad::Line& l : lines) {
        // A line counts only if its extent reaches the point's height, ends included, so a short
        // line elsewhere on the sheet does not cut the cell. Slanting lines match neither branch
        // and are ignored.
        if (std::fabs(l.x1 - l.x2) < kEps && std::min(l.y1, l.y2) <= y + kEps &&
            std::max(l.y1, l.y2) >= y - kEps) {
            // A line at the point itself goes to the left side (below, to the bottom), so it never
            // bounds both sides.
            if (l.x1 <= x + kEps)
                cell.left = std::max(cell.left, l.x1);
            else
                cell.right = std::min(cell.right, l.x1);
        } else if (std::fabs(l.y1 - l.y2) < kEps && std::min(l.x1, l.x2) <= x + kEps &&
                   std::max(l.x1, l.x2) >= x - kEps) {
            if (l.y1 <= y + kEps)
                cell.bottom = std::max(cell.bottom, l.y1);
            else
                cell.top = std::min(cell.top, l.y1);
        }
    }
    return cell;
}

LetterBox letterBox(const pcad::Text& text) {
    const render::TextPlacement placement = render::placeText(text);
    const double width = render::textWidth(text.text, placement.emSize);
    // The part of the width that lies before the anchor: for a width of 10, a centred text runs
    // from -5 to 5 and an end-aligned one from -10 to 0.
    const double before = placement.align == render::TextAlign::Start    ? 0
                          : placement.align == render::TextAlign::Middle ? width / 2
                                                                         : width;
    const double up[2] = {-placement.baselineDown,
                          letterHeight(placement) - placement.baselineDown};
    const double along[2] = {-before, width - before};
    const double infinity = std::numeric_limits<double>::infinity();
    // Starts inside out, so the first corner replaces all four sides. Taking the extremes of all
    // corners keeps left below right for turned and flipped texts too.
    LetterBox box{infinity, infinity, -infinity, -infinity};
    for (const double a : along) {
        for (const double u : up) {
            const Point corner = onSheet(text, a, u);
            box.left = std::min(box.left, corner.x);
            box.right = std::max(box.right, corner.x);
            box.bottom = std::min(box.bottom, corner.y);
            box.top = std::max(box.top, corner.y);
        }
    }
    return box;
}

// Faults are appended to `found`, which is not cleared. True means that both files were read, not
// that no fault was found.
bool findMisplacedTexts(const QByteArray& document, const QByteArray& canvas,
                        std::vector<MisplacedText>& found, QString& error) {
    pcad::Schematic written;
    pcad::Schematic form;
    if (!pcad::readSchematic(document, written, error))
        return false;
    if (!pcad::readSchematic(canvas, form, error)) {
        error = QStringLiteral("canvas: ") + error;
        return false;
    }
    // The loop below needs at least one canvas sheet: with none, size() - 1 would wrap around.
    if (form.sheets.empty()) {
        error = QStringLiteral("canvas: no sheet");
        return false;
    }
    // Has to run before the loop, since the boxes are measured from the text each record holds by
    // then.
    pcad::setComputedFields(written);
    for (std::size_t s = 0; s < written.sheets.size(); ++s) {
        const pcad::Sheet& sheet = written.sheets[s];
        // With a canvas of two sheets, document sheets 3 and later all use the second one.
        const pcad::Sheet& formSheet = form.sheets[std::min(s, form.sheets.size() - 1)];
        // The document's texts on this sheet, with their letters, in file order.
        std::vector<MisplacedText> placed;
        for (const pcad::Text& text : sheet.texts) {
            if (text.text.trimmed().isEmpty() || isCanvasCaption(text, formSheet))
                continue;
            MisplacedText t{MisplacedText::Fault::OutsideCell,
                            static_cast<int>(s) + 1,
                            text,
                            letterBox(text),
                            cellOf(formSheet.lines, text),
                            QString(),
                            QString()};
            // One text can be reported several times: once for its cell and once for each earlier
            // text it overlaps.
            if (!t.cell.closed() || !inside(t.letters, t.cell)) {
                t.fault = t.cell.closed() ? MisplacedText::Fault::OutsideCell
                                          : MisplacedText::Fault::OffForm;
                t.column = columnCaption(t.cell, formSheet, text);
                found.push_back(t);
            }
            // Only earlier texts are compared, and the text joins `placed` afterwards, so each
            // pair is reported once, under the later text, and no text meets itself.
            for (const MisplacedText& before : placed) {
                if (overlap(before.letters, t.letters)) {
                    MisplacedText over = t;
                    over.fault = MisplacedText::Fault::OverText;
                    over.column = columnCaption(t.cell, formSheet, text);
                    over.other = before.text.text;
                    found.push_back(over);
                }
            }
            placed.push_back(t);
        }
    }
    return true;
}

QString describe(const MisplacedText& m, const QString& documentName) {
    const LetterBox& l = m.letters;
    const FormCell& c = m.cell;
    QString line = documentName + QStringLiteral(", sheet ") + QString::number(m.sheet) +
                   QStringLiteral(": \"") + m.text.text + QStringLiteral("\" (") +
                   mm(m.text.height) + QStringLiteral(" mm letters, ") +
                   mm(render::textWidth(m.text.text, render::placeText(m.text).emSize)) +
                   QStringLiteral(" mm wide, at x ") + span(l.left, l.right) +
                   QStringLiteral(", y ") + span(l.bottom, l.top) + QStringLiteral(") ");
    const QString column = m.column.isEmpty()
                               ? QStringLiteral("cell")
                               : QStringLiteral("column \"") + m.column + QStringLiteral("\"");
    const QString cell = QStringLiteral(" (x ") + span(c.left, c.right) + QStringLiteral(", y ") +
                         span(c.bottom, c.top) + QLatin1Char(')');
    switch (m.fault) {
        case MisplacedText::Fault::OutsideCell:
            // For a cell from x 20 to 50 this gives the room as 20.50..49.50 (29.00 mm), the same
            // limits that inside() applies.
            return line + QStringLiteral("leaves its ") + column + cell +
                   QStringLiteral(", whose room is x ") +
                   span(c.left + kLineClearance, c.right - kLineClearance) + QStringLiteral(" (") +
                   mm(c.right - c.left - 2 * kLineClearance) + QStringLiteral(" mm), y ") +
                   span(c.bottom + kLineClearance, c.top - kLineClearance);
        case MisplacedText::Fault::OffForm:
            return line + QStringLiteral("stands in no closed cell of the form") + cell;
        case MisplacedText::Fault::OverText:
            return line + QStringLiteral("lies over \"") + m.other + QStringLiteral("\" in its ") +
                   column + cell;
    }
    return line;
}

}  // namespace sheets

}  // namespace bom2eskd
