/*
 * Turns a P-CAD schematic held in memory into the bytes of one HTML page with an inline SVG for
 * each sheet, drawn in millimetres. The page head and styles come first, then the sheets in their
 * stored order, all through one text stream. For a sheet, the extent of its lines and text anchors
 * is gathered before anything is written, because it decides the paper's orientation and widens
 * the view. Coordinates can be written only after that, since turning the upward y axis into SVG's
 * downward one needs the view's top edge.
 */
#include "html_preview.h"

#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

/// Font stack of the sheet texts: ISO 3098 / GOST type B lettering where the system has it.
const char* const kFontFamily = "osifont, 'GOST type B', 'GOST Type BU', ISOCPEUR, sans-serif";

/// Cap height of the fonts above as a share of the font size: P-CAD heights are letter
/// heights, SVG font sizes are em sizes.
constexpr double kCapHeight = 0.72;

/// Line width of a record without one.
constexpr double kDefaultWidth = 0.25;

// Bounding rectangle grown point by point. While `empty` is true the zeros are not a real extent,
// so callers test the flag before reading the corners.
struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
    void add(double x, double y) {
        // The first point sets all four sides; growing from the initial zeros would pull the
        // origin into each extent.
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
};

// Formats a coordinate with at most three decimals and no trailing zeros: 12.500 gives "12.5" and
// 210.000 gives "210".
QString number(double value) {
    // Tiny negative values would otherwise come out as "-0".
    if (std::fabs(value) < 0.0005) {
        value = 0;
    }
    QString text = QString::number(value, 'f', 3);
    // The test for a point ends the loop once the point itself is cut, so the last zero of "210"
    // survives.
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.')))) {
        text.chop(1);
    }
    return text;
}

/// Text for XML content and attributes; characters XML does not allow are dropped.
QString escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '&':
                out += QLatin1String("&amp;");
                break;
            case '<':
                out += QLatin1String("&lt;");
                break;
            case '>':
                out += QLatin1String("&gt;");
                break;
            case '"':
                out += QLatin1String("&quot;");
                break;
            default:
                // Line feeds and carriage returns are dropped too, so a text of several lines is
                // joined with nothing between them.
                if (c.unicode() >= 0x20 || c == QLatin1Char('\t')) {
                    out += c;
                }
        }
    }
    return out;
}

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
        // The whole word has to match apart from case, so "Size_A" is not taken for "Size_A4".
        if (pageSize.compare(QLatin1String(size.name), Qt::CaseInsensitive) == 0) {
            shortSide = size.shortSide;
            longSide = size.longSide;
        }
    }
}

/// The paper of a sheet (origin at 0, 0): its page size in the orientation that holds the
/// drawing, else its print region, else the workspace, else the drawing itself.
Box paperOf(const pcad::Sheet& sheet, const pcad::Schematic& schematic, const Box& drawing) {
    Box paper;
    double shortSide = 0, longSide = 0;
    paperSize(sheet.pageSize, shortSide, longSide);
    // Half a millimetre of overhang is tolerated: a drawing reaching x = 210.4 still keeps A4
    // upright. One that reaches x = 400 on A3 exceeds 297 and turns the sheet to 420 by 297.
    // Landscape is also the result when neither orientation holds the drawing.
    if (shortSide > 0) {
        const bool portrait =
            drawing.empty || (drawing.maxX <= shortSide + 0.5 && drawing.maxY <= longSide + 0.5);
        paper.add(0, 0);
        paper.add(portrait ? shortSide : longSide, portrait ? longSide : shortSide);
    } else if (sheet.hasPrintRegion && sheet.regionX1 != sheet.regionX2 &&
               sheet.regionY1 != sheet.regionY2) {
        // The region's corners may come in either order, as the box sorts them.
        paper.add(sheet.regionX1, sheet.regionY1);
        paper.add(sheet.regionX2, sheet.regionY2);
    } else if (schematic.workspaceWidth > 0 && schematic.workspaceHeight > 0) {
        paper.add(0, 0);
        paper.add(schematic.workspaceWidth, schematic.workspaceHeight);
    } else if (!drawing.empty) {
        paper = drawing;
    } else {
        // With no size, region, workspace or drawing to go by, an upright A4 is shown.
        paper.add(0, 0);
        paper.add(210, 297);
    }
    return paper;
}

void writeSheet(QTextStream& out, const pcad::Sheet& sheet, const pcad::Schematic& schematic) {
    Box drawing;
    for (const pcad::Line& line : sheet.lines) {
        drawing.add(line.x1, line.y1);
        drawing.add(line.x2, line.y2);
    }
    // Only the anchor point counts; the length and height of the letters do not widen the view.
    for (const pcad::Text& text : sheet.texts) {
        drawing.add(text.x, text.y);
    }
    const Box paper = paperOf(sheet, schematic, drawing);
    Box view = paper;  // the paper, widened to whatever is drawn beside it
    if (!drawing.empty) {
        view.add(drawing.minX, drawing.minY);
        view.add(drawing.maxX, drawing.maxY);
    }
    // A viewBox of zero width or height turns off rendering, so an extent without area, such as a
    // single point, still gets one millimetre.
    const double width = std::max(view.maxX - view.minX, 1.0);
    const double height = std::max(view.maxY - view.minY, 1.0);
    // SVG y runs downwards: y' = view.maxY - y.
    auto svgY = [&view](double y) { return number(view.maxY - y); };

    // Width and height in mm equal the viewBox size, which makes one SVG unit one millimetre. The
    // viewBox starts at y = 0 because `svgY` maps the view's top there: for a view from -10 to
    // 297, y = 297 becomes 0 and y = -10 becomes 307. x is not flipped, so it starts at `minX`.
    out << "<section class=\"sheet\" data-sheet-number=\"" << sheet.number << "\">\n"
        << QStringLiteral("<h2>Лист ") << sheet.number << " <small>" << escape(sheet.name) << ' '
        << escape(sheet.pageSize) << "</small></h2>\n"
        << "<svg class=\"sheet-svg\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" << number(width)
        << "mm\" height=\"" << number(height) << "mm\" viewBox=\"" << number(view.minX) << " 0 "
        << number(width) << ' ' << number(height) << "\">\n"
        << "<rect class=\"paper\" x=\"" << number(paper.minX) << "\" y=\"" << svgY(paper.maxY)
        << "\" width=\"" << number(paper.maxX - paper.minX) << "\" height=\""
        << number(paper.maxY - paper.minY) << "\"/>\n"
        << "<g class=\"lines\" stroke=\"#000\" stroke-linecap=\"square\">\n";
    for (const pcad::Line& line : sheet.lines) {
        out << "<line x1=\"" << number(line.x1) << "\" y1=\"" << svgY(line.y1) << "\" x2=\""
            << number(line.x2) << "\" y2=\"" << svgY(line.y2) << "\" stroke-width=\""
            << number(line.width > 0 ? line.width : kDefaultWidth) << "\"/>\n";
    }
    out << "</g>\n<g class=\"texts\" fill=\"#000\" font-family=\"" << kFontFamily << "\">\n";
    for (const pcad::Text& text : sheet.texts) {
        const double letters = text.height > 0 ? text.height : 2.5;
        const QString& j = text.justify;
        // The end of the justification word sets the horizontal anchor and its start the vertical
        // one: "UpperRight" gives "end" and a baseline one letter height down, while a plain
        // "Center" gives "middle" and half a height.
        const char* anchor = j.endsWith(QLatin1String("Center"))  ? "middle"
                             : j.endsWith(QLatin1String("Right")) ? "end"
                                                                  : "start";
        // Baseline offset below the anchor, along the text's own up direction.
        const double down = j.startsWith(QLatin1String("Upper"))   ? letters
                            : j.startsWith(QLatin1String("Lower")) ? 0
                                                                   : letters / 2;
        out << "<text transform=\"translate(" << number(text.x) << ' ' << svgY(text.y) << ')';
        if (text.rotation != 0) {
            // SVG turns clockwise for positive angles, hence the changed sign.
            out << " rotate(" << number(-text.rotation) << ')';
        }
        // Coming last in the transform list, the mirroring acts first, about the anchor and before
        // the rotation.
        if (text.flipped) {
            out << " scale(-1 1)";
        }
        // `y` is applied inside the transform, so the offset follows a rotated text. Letters 2.5
        // high need a font size of 2.5 / 0.72 = 3.472. Preserved space keeps runs of blanks from
        // collapsing.
        out << "\" y=\"" << number(down) << "\" font-size=\"" << number(letters / kCapHeight)
            << "\" text-anchor=\"" << anchor << "\" xml:space=\"preserve\">" << escape(text.text)
            << "</text>\n";
    }
    out << "</g>\n</svg>\n</section>\n";
}

}  // namespace

QByteArray writeHtmlPreview(const pcad::Schematic& schematic, const QString& title) {
    QString html;
    QTextStream out(&html);
    // The paper's white comes only from the `rect.paper` rule; without it SVG would fill the
    // rectangle black.
    out << "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << escape(title) << "</title>\n<style>\n"
        << "body { background: #8a8f96; margin: 0; padding: 12px; font-family: sans-serif; }\n"
        << "h1 { font-size: 16px; color: #fff; margin: 0 0 8px; }\n"
        << "h2 { font-size: 14px; color: #fff; margin: 16px 0 6px; }\n"
        << "h2 small { font-weight: normal; opacity: 0.8; }\n"
        << "svg.sheet-svg { display: block; background: #d0d3d6; }\n"
        << "rect.paper { fill: #fff; }\n"
        << "</style>\n</head>\n<body>\n<h1>" << escape(title) << QStringLiteral(" \u2014 листов: ")
        << static_cast<int>(schematic.sheets.size()) << "</h1>\n";
    for (const pcad::Sheet& sheet : schematic.sheets) {
        writeSheet(out, sheet, schematic);
    }
    out << "</body>\n</html>\n";
    out.flush();
    // The encoding has to agree with the charset declared in the page head.
    return html.toUtf8();
}
