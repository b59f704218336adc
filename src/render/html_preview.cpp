#include "render/html_preview.h"

#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "render/sheet_geometry.h"

namespace bom2eskd {

namespace render {

namespace {

/// The family of the page's own copy of the drawing font.
const char kCarriedFamily[] = "bom2eskd-lettering";

/// Font stack of the sheet texts: the page's copy of the drawing font where it carries one,
/// then ISO 3098 / GOST type B lettering where the system has it, then the named fallback for
/// the characters the drawing font has no real letter for.
QString fontFamilies(bool carried) {
    return QStringLiteral("%1%2, 'GOST type B', 'GOST Type BU', ISOCPEUR, '%3', sans-serif")
        .arg(carried ? QStringLiteral("'%1', ").arg(QLatin1String(kCarriedFamily)) : QString(),
             QLatin1String(render::Lettering::family()),
             QLatin1String(render::Lettering::fallbackFamily()));
}

/// A font face of the page's copy of the drawing font.
QString carriedFontFace(const QByteArray& font) {
    return QStringLiteral(
               "@font-face { font-family: '%1'; src: url(data:font/ttf;base64,%2) "
               "format('truetype'); }\n")
        .arg(QLatin1String(kCarriedFamily), QString::fromLatin1(font.toBase64()));
}

/// A font face under the drawing font's own name that leaves out the characters it draws as
/// placeholders, so that the browser takes them from the next font of the stack. The
/// combining marks are left out too: else a browser builds "ё" from "е" and the drawing
/// font's diaeresis, set beside the letter instead of above it.
QString drawingFontFace() {
    std::vector<std::pair<uint, uint>> left = {{0x300, 0x36F}};
    for (const QChar c : render::Lettering::placeholderCharacters())
        left.push_back({c.unicode(), c.unicode()});
    std::sort(left.begin(), left.end());
    QStringList ranges;
    uint from = 0;
    for (const auto& range : left) {
        if (range.first > from)
            ranges << QStringLiteral("U+%1-%2").arg(from, 0, 16).arg(range.first - 1, 0, 16);
        from = range.second + 1;
    }
    ranges << QStringLiteral("U+%1-10FFFF").arg(from, 0, 16);
    const QString family = QLatin1String(render::Lettering::family());
    return QStringLiteral(
               "@font-face { font-family: %1; src: local(\"%1\"), local(\"%1 Medium\"); "
               "unicode-range: %2; }\n")
        .arg(family, ranges.join(QStringLiteral(", ")).toUpper());
}

QString number(double value) {
    if (std::fabs(value) < 0.0005) {
        value = 0;
    }
    QString text = QString::number(value, 'f', 3);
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
                if (c.unicode() >= 0x20 || c == QLatin1Char('\t')) {
                    out += c;
                }
        }
    }
    return out;
}

void writeSheet(QTextStream& out, const pcad::Sheet& sheet, const pcad::Schematic& schematic,
                const QString& families) {
    const render::SheetFrame frame = render::frameOf(sheet, schematic);
    const render::Box& paper = frame.paper;
    const render::Box& view = frame.view;
    const double width = std::max(view.width(), 1.0);
    const double height = std::max(view.height(), 1.0);
    // SVG y runs downwards: y' = view.maxY - y.
    auto svgY = [&view](double y) { return number(view.maxY - y); };

    out << "<section class=\"sheet\" data-sheet-number=\"" << sheet.number << "\">\n"
        << QStringLiteral("<h2>Лист ") << sheet.number << " <small>" << escape(sheet.name) << ' '
        << escape(sheet.pageSize) << "</small></h2>\n"
        << "<svg class=\"sheet-svg\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" << number(width)
        << "mm\" height=\"" << number(height) << "mm\" viewBox=\"" << number(view.minX) << " 0 "
        << number(width) << ' ' << number(height) << "\">\n"
        << "<rect class=\"paper\" x=\"" << number(paper.minX) << "\" y=\"" << svgY(paper.maxY)
        << "\" width=\"" << number(paper.width()) << "\" height=\"" << number(paper.height())
        << "\"/>\n"
        << "<g class=\"lines\" stroke=\"#000\" stroke-linecap=\"square\">\n";
    for (const pcad::Line& line : sheet.lines) {
        out << "<line x1=\"" << number(line.x1) << "\" y1=\"" << svgY(line.y1) << "\" x2=\""
            << number(line.x2) << "\" y2=\"" << svgY(line.y2) << "\" stroke-width=\""
            << number(render::lineWidth(line)) << "\"/>\n";
    }
    out << "</g>\n<g class=\"texts\" fill=\"#000\" font-family=\"" << families << "\">\n";
    for (const pcad::Text& text : sheet.texts) {
        const render::TextPlacement placement = render::placeText(text);
        const char* anchor = placement.align == render::TextAlign::Middle ? "middle"
                             : placement.align == render::TextAlign::End  ? "end"
                                                                          : "start";
        out << "<text transform=\"translate(" << number(text.x) << ' ' << svgY(text.y) << ')';
        if (text.rotation != 0) {
            out << " rotate(" << number(-text.rotation) << ')';
        }
        if (text.flipped) {
            out << " scale(-1 1)";
        }
        out << "\" y=\"" << number(placement.baselineDown) << "\" font-size=\""
            << number(placement.emSize) << "\" text-anchor=\"" << anchor
            << "\" xml:space=\"preserve\">" << escape(text.text) << "</text>\n";
    }
    out << "</g>\n</svg>\n</section>\n";
}

}  // namespace

QByteArray writeHtmlPreview(const pcad::Schematic& schematic, const QString& title,
                            const QByteArray& drawingFont) {
    QString html;
    QTextStream out(&html);
    out << "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>"
        << escape(title) << "</title>\n<style>\n"
        << "body { background: #8a8f96; margin: 0; padding: 12px; font-family: sans-serif; }\n"
        << "h1 { font-size: 16px; color: #fff; margin: 0 0 8px; }\n"
        << "h2 { font-size: 14px; color: #fff; margin: 16px 0 6px; }\n"
        << "h2 small { font-weight: normal; opacity: 0.8; }\n"
        << "svg.sheet-svg { display: block; background: #d0d3d6; }\n"
        << "rect.paper { fill: #fff; }\n"
        << (drawingFont.isEmpty() ? QString() : carriedFontFace(drawingFont)) << drawingFontFace()
        << "</style>\n</head>\n<body>\n<h1>" << escape(title) << QStringLiteral(" \u2014 листов: ")
        << static_cast<int>(schematic.sheets.size()) << "</h1>\n";
    for (const pcad::Sheet& sheet : schematic.sheets) {
        writeSheet(out, sheet, schematic, fontFamilies(!drawingFont.isEmpty()));
    }
    out << "</body>\n</html>\n";
    out.flush();
    return html.toUtf8();
}

}  // namespace render

}  // namespace bom2eskd
