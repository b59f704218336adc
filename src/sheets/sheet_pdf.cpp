#include "sheets/sheet_pdf.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "sheets/sheet_layout.h"

namespace bom2eskd {

namespace sheets {
namespace {

/// Device units per millimetre: the writer works in micrometres, so that positions, line
/// widths and font sizes (whole device pixels) keep a micrometre's precision.
constexpr double kUnitsPerMm = 1000.0;
constexpr int kResolution = 25400;  // dots per inch = micrometres per inch

/// A piece of a text drawn from one font.
struct Run {
    QString text;
    GlyphSource source = GlyphSource::DrawingFont;
};

/// A raw font of a family at 1000 pixels per em, without substitutes for missing letters.
QRawFont rawFontOf(const char* family) {
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(1000);
    font.setStyleStrategy(QFont::NoFontMerging);
    return QRawFont::fromFont(font);
}

/// Whether a font draws a code point as a real letter: it maps it to a glyph other than the
/// missing-glyph one, and that glyph is not a placeholder (one filled four-cornered contour
/// at least half a capital high, as osifont draws Ё, Э, э and ё).
bool hasRealGlyph(const QRawFont& font, uint code) {
    if (!font.isValid() || !font.supportsCharacter(code))
        return false;
    QString text;
    if (QChar::requiresSurrogates(code)) {
        text += QChar(QChar::highSurrogate(code));
        text += QChar(QChar::lowSurrogate(code));
    } else {
        text += QChar(static_cast<ushort>(code));
    }
    const QVector<quint32> glyphs = font.glyphIndexesForString(text);
    if (glyphs.size() != 1 || glyphs[0] == 0)
        return false;
    const QPainterPath path = font.pathForGlyph(glyphs[0]);
    int moves = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        moves += path.elementAt(i).isMoveTo() ? 1 : 0;
    const QRectF box = path.boundingRect();
    const double em = font.pixelSize();
    const bool placeholder = moves == 1 && path.elementCount() <= 5 &&
                             box.height() >= 0.5 * Lettering::capHeight * em &&
                             box.width() >= 0.25 * em;
    return !placeholder;
}

/// Which font draws each character: the drawing font where it has a real letter, else the
/// fallback. Asks the installed fonts once per character.
class FontChoice {
  public:
    FontChoice()
        : drawing_(rawFontOf(Lettering::family())),
          fallback_(rawFontOf(Lettering::fallbackFamily())) {}

    GlyphSource sourceOf(uint code) {
        const auto known = known_.constFind(code);
        if (known != known_.constEnd())
            return known.value();
        const GlyphSource source = hasRealGlyph(drawing_, code)    ? GlyphSource::DrawingFont
                                   : hasRealGlyph(fallback_, code) ? GlyphSource::Fallback
                                                                   : GlyphSource::None;
        known_.insert(code, source);
        return source;
    }

  private:
    QRawFont drawing_;
    QRawFont fallback_;
    QHash<uint, GlyphSource> known_;
};

/// The text cut into runs of one font each.
std::vector<Run> runsOf(const QString& text, FontChoice& choice) {
    std::vector<Run> runs;
    const int n = text.size();
    for (int i = 0; i < n;) {
        uint code = text.at(i).unicode();
        int length = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            length = 2;
        }
        // Spaces and controls go with whatever run they stand in.
        const GlyphSource source = code > 0x20 ? choice.sourceOf(code) : GlyphSource::DrawingFont;
        if (runs.empty() || (runs.back().source != source && code > 0x20))
            runs.push_back(Run{QString(), source});
        // A control character (a tab) is set as a blank, as the browser shows it, not as the
        // font's missing-glyph box.
        if (code < 0x20)
            runs.back().text += QLatin1Char(' ');
        else
            runs.back().text += text.mid(i, length);
        i += length;
    }
    return runs;
}

/// The page of a sheet: its paper, portrait or landscape as the paper lies, without margins.
QPageLayout pageLayoutOf(const Box& paper) {
    const QPageSize size(QSizeF(paper.width(), paper.height()), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

/// Draws one sheet on the current page.
class SheetPainter {
  public:
    SheetPainter(QPainter& painter, FontChoice& choice) : painter_(painter), choice_(choice) {}

    void draw(const pcad::Sheet& sheet, const Box& paper) {
        paper_ = paper;
        drawLines(sheet);
        for (const pcad::Text& text : sheet.texts)
            drawText(text);
    }

  private:
    QPointF device(double x, double y) const {
        return QPointF((x - paper_.minX) * kUnitsPerMm, (paper_.maxY - y) * kUnitsPerMm);
    }

    void drawLines(const pcad::Sheet& sheet) {
        // One pen per width, in the file's order within each width.
        QHash<qint64, QVector<QLineF>> byWidth;
        std::vector<qint64> widths;
        for (const pcad::Line& line : sheet.lines) {
            const qint64 width = std::llround(lineWidth(line) * kUnitsPerMm);
            auto found = byWidth.find(width);
            if (found == byWidth.end()) {
                widths.push_back(width);
                found = byWidth.insert(width, QVector<QLineF>());
            }
            found->append(QLineF(device(line.x1, line.y1), device(line.x2, line.y2)));
        }
        for (qint64 width : widths) {
            painter_.setPen(QPen(Qt::black, static_cast<qreal>(width), Qt::SolidLine, Qt::SquareCap,
                                 Qt::MiterJoin));
            painter_.drawLines(byWidth.value(width));
        }
    }

    /// A text set in one font at one size: its glyphs from the start of its baseline.
    struct SetText {
        QGlyphRun glyphs;
        double advance = 0;
    };

    /// A font at one size, with the texts set in it so far: the forms repeat their captions
    /// on every sheet, and setting a text from the font's own tables needs no shaping.
    struct SizedFont {
        QRawFont raw;
        QHash<QString, SetText> texts;
    };

    static QFont fontOf(GlyphSource source, int pixels) {
        QFont font(QString::fromLatin1(source == GlyphSource::DrawingFont
                                           ? Lettering::family()
                                           : Lettering::fallbackFamily()));
        font.setPixelSize(pixels);
        font.setHintingPreference(QFont::PreferNoHinting);
        font.setKerning(false);
        // The drawing font's runs hold only what it draws; the last resort may call on others.
        if (source != GlyphSource::None)
            font.setStyleStrategy(QFont::NoFontMerging);
        return font;
    }

    /// A run set in its font, with the advance of each glyph as the font gives it.
    const SetText& set(const Run& run, int pixels) {
        const qint64 key = static_cast<qint64>(pixels) * 4 + static_cast<int>(run.source);
        auto font = fonts_.find(key);
        if (font == fonts_.end()) {
            font = fonts_.insert(key, SizedFont());
            font->raw = QRawFont::fromFont(fontOf(run.source, pixels));
        }
        auto found = font->texts.constFind(run.text);
        if (found != font->texts.constEnd())
            return found.value();
        SetText setText;
        const QVector<quint32> indexes = font->raw.glyphIndexesForString(run.text);
        const QVector<QPointF> advances = font->raw.advancesForGlyphIndexes(indexes);
        QVector<QPointF> positions;
        positions.reserve(indexes.size());
        for (const QPointF& advance : advances) {
            positions.append(QPointF(setText.advance, 0));
            setText.advance += advance.x();
        }
        setText.glyphs.setRawFont(font->raw);
        setText.glyphs.setGlyphIndexes(indexes);
        setText.glyphs.setPositions(positions);
        return font->texts.insert(run.text, setText).value();
    }

    /// The advance of a run; characters no named font has are left to Qt's own fallback.
    double advanceOf(const Run& run, int pixels) {
        if (run.source == GlyphSource::None)
            return QFontMetricsF(fontOf(run.source, pixels)).horizontalAdvance(run.text);
        return set(run, pixels).advance;
    }

    void drawRun(const Run& run, int pixels, const QPointF& at) {
        if (run.source == GlyphSource::None) {
            painter_.setFont(fontOf(run.source, pixels));
            painter_.drawText(at, run.text);
        } else {
            painter_.drawGlyphRun(at, set(run, pixels).glyphs);
        }
    }

    void drawText(const pcad::Text& text) {
        if (text.text.isEmpty())
            return;
        const TextPlacement placement = placeText(text);
        const int pixels =
            std::max(1, static_cast<int>(std::lround(placement.emSize * kUnitsPerMm)));
        const std::vector<Run> runs = runsOf(text.text, choice_);
        std::vector<double> advances;
        double total = 0;
        for (const Run& run : runs) {
            advances.push_back(advanceOf(run, pixels));
            total += advances.back();
        }
        double x = placement.align == TextAlign::Middle ? -total / 2
                   : placement.align == TextAlign::End  ? -total
                                                        : 0;
        const double baseline = placement.baselineDown * kUnitsPerMm;
        const bool turned = text.rotation != 0 || text.flipped;
        QPointF origin = device(text.x, text.y);
        if (turned) {
            painter_.save();
            painter_.translate(origin);
            if (text.rotation != 0)
                painter_.rotate(-text.rotation);
            if (text.flipped)
                painter_.scale(-1, 1);
            origin = QPointF(0, 0);
        }
        for (size_t i = 0; i < runs.size(); ++i) {
            drawRun(runs[i], pixels, origin + QPointF(x, baseline));
            x += advances[i];
        }
        if (turned)
            painter_.restore();
    }

    QPainter& painter_;
    FontChoice& choice_;
    Box paper_;
    QHash<qint64, SizedFont> fonts_;
};

}  // namespace

namespace {

QtMessageHandler previousHandler = nullptr;

/// Qt's note that a runtime folder for the session is missing concerns windows, which a PDF
/// has none of: it is dropped, all else goes on to the earlier handler.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type <= QtInfoMsg && message.contains(QLatin1String("XDG_RUNTIME_DIR")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

/// The trailer's file identifier, made from the file's content without its dates instead of
/// at random, so that two runs on the same input differ only in their creation time.
void setContentIdentifier(QByteArray& pdf) {
    QByteArray content = pdf;
    const struct {
        const char* key;
        int length;
    } dates[] = {{"/CreationDate (D:", 15}, {"xmp:CreateDate=\"", 20}, {"xmp:ModifyDate=\"", 20}};
    for (const auto& date : dates) {
        const int at = content.indexOf(date.key);
        if (at >= 0)
            content.replace(at + static_cast<int>(qstrlen(date.key)), date.length,
                            QByteArray(date.length, '0'));
    }
    const int trailer = pdf.lastIndexOf("/ID [ <");
    if (trailer < 0)
        return;
    const QByteArray id =
        QCryptographicHash::hash(content.left(trailer), QCryptographicHash::Md5).toHex();
    const int first = trailer + 7;
    const int second = pdf.indexOf('<', first) + 1;
    if (second <= 0 || pdf.size() < second + id.size())
        return;
    pdf.replace(first, id.size(), id);
    pdf.replace(second, id.size(), id);
}

}  // namespace

PdfContext::PdfContext() {
    previousHandler = qInstallMessageHandler(quietHandler);
    // Fonts go into the file in the order of a hash table: a fixed seed fixes that order.
    restoreHashSeed_ = qGlobalQHashSeed() != 0;
    qSetGlobalQHashSeed(0);
    if (QCoreApplication::instance())
        return;
    // Making the application sets the process's C locale from the environment: keep ours.
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string locale = current ? current : "C";
    application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    std::setlocale(LC_ALL, locale.c_str());
}

PdfContext::~PdfContext() {
    application_.reset();
    if (restoreHashSeed_)
        qSetGlobalQHashSeed(-1);
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

bool writePdf(const pcad::Schematic& schematic, const PdfInfo& info, QByteArray& pdf,
              QString& error) {
    pdf.clear();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        error = QStringLiteral("no drawing context for PDF (needs a GUI application object)");
        return false;
    }
    if (schematic.sheets.empty()) {
        error = QStringLiteral("no sheet to print");
        return false;
    }
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setTitle(info.title);
    writer.setCreator(info.creator);
    writer.setResolution(kResolution);
    std::vector<Box> papers;
    for (const pcad::Sheet& sheet : schematic.sheets)
        papers.push_back(frameOf(sheet, schematic).paper);
    writer.setPageLayout(pageLayoutOf(papers.front()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = QStringLiteral("cannot start the PDF");
        return false;
    }
    FontChoice choice;
    SheetPainter sheetPainter(painter, choice);
    for (size_t i = 0; i < schematic.sheets.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(pageLayoutOf(papers[i]));
            writer.newPage();
        }
        sheetPainter.draw(schematic.sheets[i], papers[i]);
    }
    if (!painter.end()) {
        error = QStringLiteral("cannot finish the PDF");
        return false;
    }
    buffer.close();
    setContentIdentifier(pdf);
    return true;
}

GlyphSource glyphSourceOf(uint code) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return GlyphSource::None;
    FontChoice choice;
    return choice.sourceOf(code);
}

QString documentTitle(const QString& baseName) {
    static const struct {
        const char* code;
        const char* name;
    } kinds[] = {{"ПЭ3", "Перечень элементов"}, {"ВП", "Ведомость покупных изделий"}};
    for (const auto& kind : kinds) {
        if (baseName.endsWith(QString::fromUtf8(kind.code)))
            return baseName + QLatin1Char(' ') + QString::fromUtf8(kind.name);
    }
    // A designation without a document code is the specification's.
    static const QRegularExpression designation(
        QStringLiteral("^[A-ZА-ЯЁ]{4}\\.\\d{6}\\.\\d{3}(-\\d{2,3})?$"));
    if (designation.match(baseName).hasMatch())
        return baseName + QStringLiteral(" Спецификация");
    return baseName;
}

}  // namespace sheets

}  // namespace bom2eskd
