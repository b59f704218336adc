#include "render/sheet_pdf.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "base/cp1251_codec.h"
#include "render/own_letters.h"
#include "render/sheet_geometry.h"
#include "render/truetype_font.h"

namespace bom2eskd {

namespace render {
namespace {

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

/// Which font draws each character: the program's own letter where it has one, else the
/// drawing font where it has a real letter, else the fallback. Asks the installed fonts once
/// per character.
class FontChoice {
  public:
    /// With the drawing font and the fallback already read, and the code points of the letters
    /// of the program's own.
    FontChoice(const QRawFont& drawing, const QRawFont& fallback, const QSet<uint>& own)
        : drawing_(drawing), fallback_(fallback), own_(own) {}

    GlyphSource sourceOf(uint code) {
        const auto known = known_.constFind(code);
        if (known != known_.constEnd())
            return known.value();
        const GlyphSource source = own_.contains(code)             ? GlyphSource::OwnLetter
                                   : hasRealGlyph(drawing_, code)  ? GlyphSource::DrawingFont
                                   : hasRealGlyph(fallback_, code) ? GlyphSource::Fallback
                                                                   : GlyphSource::None;
        known_.insert(code, source);
        return source;
    }

  private:
    QRawFont drawing_;
    QRawFont fallback_;
    QSet<uint> own_;
    QHash<uint, GlyphSource> known_;
};

/// Points (the PDF's unit) per millimetre.
constexpr double kPointsPerMm = 72.0 / 25.4;

/// Characters below this have a table entry (Latin, Cyrillic and their neighbours); the rest
/// go through a hash table.
constexpr uint kTableCodes = 0x500;

/// The drawing font (0) and the fallback (1).
constexpr int kFonts = 2;

constexpr double kPi = 3.14159265358979323846;

/// How a character is drawn: by which font, as which of its glyphs, how far it advances
/// (thousandths of the font size).
struct CharGlyph {
    int font = 0;
    quint32 glyph = 0;
    double width = 0;
    /// No named font has it: it shows as the fallback's missing-glyph box.
    bool missing = false;
    GlyphSource source = GlyphSource::None;
    bool known = false;
};

/// The raw tables of a font that its subsets (and font files) are made of.
TrueTypeFont trueTypeOf(const QRawFont& raw) {
    TrueTypeFont::Tables tables;
    for (const char* tag : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap", "cvt ", "fpgm",
                            "prep", "OS/2", "name", "post"}) {
        const QByteArray table = raw.fontTable(tag);
        if (!table.isEmpty())
            tables.insert(QByteArray(tag), table);
    }
    return TrueTypeFont(tables);
}

/// A name of the PDF without blanks ("DejaVu Sans" gives "DejaVuSans").
QByteArray pdfName(const char* family) {
    QByteArray name(family);
    name.replace(' ', "");
    return name;
}

/// Appends a number with at most three decimals, without trailing zeros.
void appendNumber(QByteArray& out, double value) {
    qint64 thousandths = std::llround(value * 1000);
    char buffer[32];
    int at = sizeof buffer;
    const bool negative = thousandths < 0;
    quint64 rest =
        negative ? static_cast<quint64>(-thousandths) : static_cast<quint64>(thousandths);
    int decimals = static_cast<int>(rest % 1000);
    rest /= 1000;
    if (decimals != 0) {
        int digits = 3;
        while (decimals % 10 == 0) {
            decimals /= 10;
            --digits;
        }
        for (int i = 0; i < digits; ++i) {
            buffer[--at] = static_cast<char>('0' + decimals % 10);
            decimals /= 10;
        }
        buffer[--at] = '.';
    }
    do {
        buffer[--at] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative && thousandths != 0)
        buffer[--at] = '-';
    out.append(buffer + at, static_cast<int>(sizeof buffer) - at);
}

void appendInt(QByteArray& out, qint64 value) {
    char buffer[24];
    const int length = std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    out.append(buffer, length);
}

/// Appends four hexadecimal digits.
void appendHex4(QByteArray& out, uint value) {
    static const char digits[] = "0123456789ABCDEF";
    const char hex[4] = {digits[(value >> 12) & 15], digits[(value >> 8) & 15],
                         digits[(value >> 4) & 15], digits[value & 15]};
    out.append(hex, 4);
}

/// Appends a byte to a literal string: the delimiters and line ends escaped.
void appendStringByte(std::string& out, uchar byte) {
    switch (byte) {
        case '(':
        case ')':
        case '\\':
            out += '\\';
            out += static_cast<char>(byte);
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += static_cast<char>(byte);
    }
}

/// A text string of the PDF in UTF-16 with its byte order mark, as hexadecimal.
QByteArray textString(const QString& text) {
    QByteArray out("<FEFF");
    for (const QChar c : text)
        appendHex4(out, c.unicode());
    out += '>';
    return out;
}

/// Text for XML: the five special characters escaped.
QString xmlEscaped(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&apos;"));
}

/// Deflated bytes (zlib stream) for a FlateDecode stream.
QByteArray deflated(const QByteArray& bytes, int level) {
    // qCompress puts the length in front of the zlib stream.
    return qCompress(bytes, level).mid(4);
}

}  // namespace

/// The fonts of the run, and what is known about each character met so far.
struct PdfFonts::Data {
    QRawFont raw[kFonts];
    TrueTypeFont fonts[kFonts];
    QByteArray names[kFonts];
    /// Made of `raw` once the fonts are read.
    std::unique_ptr<FontChoice> choice;
    std::vector<CharGlyph> table = std::vector<CharGlyph>(kTableCodes);
    QHash<uint, CharGlyph> others;
    std::mutex othersMutex;
    /// The colour profile of the output intent (sRGB), deflated.
    QByteArray colourProfile;
    int colourProfileLength = 0;
    bool valid = false;

    Data() {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return;
        const char* families[kFonts] = {Lettering::family(), Lettering::fallbackFamily()};
        for (int i = 0; i < kFonts; ++i) {
            raw[i] = rawFontOf(families[i]);
            fonts[i] = trueTypeOf(raw[i]);
            names[i] = pdfName(families[i]);
        }
        // The letters the drawing font draws wrong or lacks, drawn in its style.
        QSet<uint> own;
        for (const OwnLetter& letter : ownLetters(fonts[0])) {
            fonts[0].addGlyph(letter.code, letter.glyph, letter.advance);
            own.insert(letter.code);
        }
        choice = std::make_unique<FontChoice>(raw[0], raw[1], own);
        QFile profile(QStringLiteral(":/qpdf/sRGB2014.icc"));
        if (profile.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = profile.readAll();
            colourProfileLength = bytes.size();
            colourProfile = deflated(bytes, 9);
        }
        valid = fonts[0].isValid() && fonts[1].isValid() && !colourProfile.isEmpty();
        // Every character of Windows-1251 (all a sheet file can hold) is looked up now: the
        // PDFs may then be drawn on several threads at once without the font machinery.
        if (valid) {
            for (int byte = 0x21; byte < 0x100; ++byte) {
                const char c = static_cast<char>(byte);
                for (const QChar character : windows1251()->toUnicode(&c, 1)) {
                    const uint code = character.unicode();
                    if (code < kTableCodes)
                        table[code] = find(code);
                    else
                        others.insert(code, find(code));
                }
            }
        }
    }

    CharGlyph find(uint code) {
        CharGlyph found;
        found.known = true;
        const GlyphSource source = choice->sourceOf(code);
        found.source = source;
        found.font = source == GlyphSource::DrawingFont || source == GlyphSource::OwnLetter ? 0 : 1;
        found.missing = source == GlyphSource::None;
        found.glyph = found.missing ? 0 : fonts[found.font].glyphOf(code);
        const TrueTypeFont& font = fonts[found.font];
        found.width = 1000.0 * font.advanceOf(found.glyph) / font.unitsPerEm();
        return found;
    }

    /// How a character above the blank is drawn. Safe on several threads at once: the table
    /// is filled before any PDF is drawn; other characters are looked up under a lock.
    CharGlyph glyphOf(uint code) {
        if (code < kTableCodes && table[code].known)
            return table[code];
        const std::lock_guard<std::mutex> lock(othersMutex);
        auto found = others.find(code);
        if (found == others.end())
            found = others.insert(code, find(code));
        return found.value();
    }

    /// The blank in a font.
    CharGlyph blank(int font) {
        CharGlyph found;
        found.known = true;
        found.font = font;
        found.glyph = fonts[font].glyphOf(' ');
        found.width = 1000.0 * fonts[font].advanceOf(found.glyph) / fonts[font].unitsPerEm();
        return found;
    }
};

PdfFonts::PdfFonts() : data_(std::make_unique<Data>()) {}

PdfFonts::~PdfFonts() = default;

GlyphSource PdfFonts::sourceOf(uint code) {
    return data_->valid ? data_->glyphOf(code).source : GlyphSource::None;
}

double PdfFonts::advanceOf(uint code) {
    return data_->valid ? data_->glyphOf(code).width / 1000 : 0;
}

QByteArray PdfFonts::drawingFontFile(const QString& text) {
    if (!data_->valid)
        return QByteArray();
    std::vector<uint> codes = {' '};
    for (uint code : text.toUcs4()) {
        const GlyphSource source = code > ' ' ? sourceOf(code) : GlyphSource::None;
        if (source == GlyphSource::DrawingFont || source == GlyphSource::OwnLetter)
            codes.push_back(code);
    }
    return data_->fonts[0].fontFile(codes);
}

namespace {

/// One PDF file being written: its objects, its pages, and the subsets of the fonts it uses.
class PdfFile {
  public:
    /// A PDF written into `out` (emptied first; the memory it holds is used again).
    PdfFile(PdfFonts::Data& fonts, QByteArray& out) : fonts_(fonts), out_(out) {
        out_.resize(0);
        out_.reserve(1 << 20);
        content_.reserve(1 << 16);
        out_ += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        for (int i = 0; i < kFonts; ++i) {
            used_[i].cidOfCode.assign(kTableCodes, -1);
            used_[i].blank = fonts_.blank(i);
        }
    }

    /// Draws a sheet on a new page of the paper's size.
    void addPage(const pcad::Sheet& sheet, const Box& paper) {
        paper_ = paper;
        // The page in whole points, as the paper sizes are known by.
        pageWidth_ = std::round(paper.width() * kPointsPerMm);
        pageHeight_ = std::round(paper.height() * kPointsPerMm);
        content_.resize(0);  // keeps its capacity (reserved) for the next page
        drawLines(sheet);
        content_ += "BT\n";
        currentFont_ = -1;
        currentSize_ = -1;
        for (const pcad::Text& text : sheet.texts)
            drawText(text);
        content_ += "ET\n";
        const int contents = newObject();
        beginObject(contents);
        // Written plain: the page's own records are few bytes each (its lines are a form),
        // and deflating every page took longer than all else a PDF costs.
        out_ += "<< /Length ";
        appendInt(out_, content_.size());
        out_ += " >>\nstream\n";
        out_ += content_;
        out_ += "\nendstream\nendobj\n";
        const int page = newObject();
        beginObject(page);
        out_ += "<< /Type /Page /Parent ";
        reference(pagesObject_);
        out_ += " /MediaBox [0 0 ";
        appendNumber(out_, pageWidth_);
        out_ += ' ';
        appendNumber(out_, pageHeight_);
        out_ += "] /Resources ";
        reference(resourcesObject_);
        out_ += " /Contents ";
        reference(contents);
        out_ += " >>\nendobj\n";
        pages_.push_back(page);
    }

    /// Writes the fonts, the metadata and the cross-reference table.
    void finish(const PdfInfo& info) {
        for (int i = 0; i < kFonts; ++i) {
            if (used_[i].isUsed())
                writeFont(i);
        }
        beginObject(resourcesObject_);
        out_ += "<< /ProcSet [/PDF /Text] /Font <<";
        for (int i = 0; i < kFonts; ++i) {
            if (!used_[i].isUsed())
                continue;
            out_ += " /F";
            appendInt(out_, i);
            out_ += ' ';
            reference(used_[i].object);
        }
        out_ += " >> /XObject <<";
        for (const LineForm& form : lineForms_) {
            out_ += " /L";
            appendInt(out_, form.object);
            out_ += ' ';
            reference(form.object);
        }
        out_ += " >> >>\nendobj\n";
        beginObject(pagesObject_);
        out_ += "<< /Type /Pages /Count ";
        appendInt(out_, static_cast<qint64>(pages_.size()));
        out_ += " /Kids [";
        for (int page : pages_) {
            out_ += ' ';
            reference(page);
        }
        out_ += " ] >>\nendobj\n";

        // The file's identifier comes from its content without the dates instead of chance,
        // so that two runs on the same input differ only in their creation time: from where
        // each object lies, the fonts' subsets (their tags) and the metadata.
        QCryptographicHash identity(QCryptographicHash::Md5);
        identity.addData(reinterpret_cast<const char*>(offsets_.data()),
                         static_cast<int>(offsets_.size() * sizeof(offsets_[0])));
        identity.addData(fontTags_);
        identity.addData(info.title.toUtf8());
        identity.addData(info.creator.toUtf8());
        const QByteArray id = identity.result().toHex();
        // Formatted by hand: QDateTime::toString() goes through the system locale, which Qt 5
        // does not set up safely on two threads at once (a PDF drawn beside the run once got
        // an empty date).
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDate day = now.date();
        const QTime clock = now.time();
        char stamp[40];
        std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", day.year(), day.month(),
                      day.day(), clock.hour(), clock.minute(), clock.second());
        const QByteArray date(stamp);
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02dZ", day.year(),
                      day.month(), day.day(), clock.hour(), clock.minute(), clock.second());
        const QString isoDate = QString::fromLatin1(stamp);
        const int infoObject = newObject();
        beginObject(infoObject);
        out_ += "<< /Title " + textString(info.title) + " /Creator " + textString(info.creator) +
                " /Producer " + textString(info.creator) + " /CreationDate (D:" + date +
                "Z) /ModDate (D:" + date + "Z) >>\nendobj\n";
        const QByteArray metadata =
            QStringLiteral(
                "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                "  <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                "    <rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                "rdf:about=\"\">\n"
                "      <dc:title>\n"
                "        <rdf:Alt>\n"
                "          <rdf:li xml:lang=\"x-default\">%1</rdf:li>\n"
                "        </rdf:Alt>\n"
                "      </dc:title>\n"
                "    </rdf:Description>\n"
                "    <rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" rdf:about=\"\" "
                "xmp:CreatorTool=\"%2\" xmp:CreateDate=\"%3\" xmp:ModifyDate=\"%3\"/>\n"
                "    <rdf:Description xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" rdf:about=\"\" "
                "pdf:Producer=\"%2\"/>\n"
                "    <rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" "
                "rdf:about=\"\" pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>\n"
                "  </rdf:RDF>\n"
                "</x:xmpmeta>\n"
                "<?xpacket end='w'?>\n")
                .arg(xmlEscaped(info.title), xmlEscaped(info.creator), isoDate)
                .toUtf8();
        const int metadataObject = newObject();
        beginObject(metadataObject);
        out_ += "<< /Type /Metadata /Subtype /XML /Length ";
        appendInt(out_, metadata.size());
        out_ += " >>\nstream\n" + metadata + "\nendstream\nendobj\n";
        const int profileObject = newObject();
        beginObject(profileObject);
        out_ += "<< /N 3 /Alternate /DeviceRGB /Length ";
        appendInt(out_, fonts_.colourProfile.size());
        out_ +=
            " /Filter /FlateDecode >>\nstream\n" + fonts_.colourProfile + "\nendstream\nendobj\n";
        const int intentObject = newObject();
        beginObject(intentObject);
        out_ +=
            "<< /Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier "
            "(sRGB_IEC61966-2-1_black_scaled) /Info (sRGB IEC61966 v2.1 with black scaling) "
            "/RegistryName (http://www.color.org) /DestOutputProfile ";
        reference(profileObject);
        out_ += " >>\nendobj\n";
        const int catalog = newObject();
        beginObject(catalog);
        out_ += "<< /Type /Catalog /Pages ";
        reference(pagesObject_);
        out_ += " /Metadata ";
        reference(metadataObject);
        out_ += " /OutputIntents [";
        reference(intentObject);
        out_ += "] >>\nendobj\n";

        const qint64 xref = out_.size();
        out_ += "xref\n0 ";
        appendInt(out_, static_cast<qint64>(offsets_.size()));
        out_ += "\n0000000000 65535 f \n";
        for (size_t i = 1; i < offsets_.size(); ++i) {
            char line[24];
            std::snprintf(line, sizeof line, "%010lld 00000 n \n",
                          static_cast<long long>(offsets_[i]));
            out_.append(line, 20);
        }
        out_ += "trailer\n<< /Size ";
        appendInt(out_, static_cast<qint64>(offsets_.size()));
        out_ += " /Info ";
        reference(infoObject);
        out_ += " /Root ";
        reference(catalog);
        out_ += " /ID [ <" + id + "> <" + id + "> ] >>\nstartxref\n";
        appendInt(out_, xref);
        out_ += "\n%%EOF\n";
    }

  private:
    /// The glyphs of one font that the file uses, numbered from 0 in the order met.
    struct UsedFont {
        /// The font's glyphs (its missing glyph first), their characters and widths.
        std::vector<quint32> glyphs{0};
        std::vector<uint> codes{0};
        std::vector<double> widths{0};
        /// The number of the glyph of each character (-1: not used yet).
        std::vector<int> cidOfCode;
        bool isUsed() const { return glyphs.size() > 1; }
        QHash<uint, int> cidOfOther;
        /// Source glyphs already numbered (a glyph two characters share is one).
        QHash<quint32, int> cidOfGlyph;
        CharGlyph blank;
        int object = 0;
    };

    int newObject() {
        offsets_.push_back(0);
        return static_cast<int>(offsets_.size()) - 1;
    }

    void beginObject(int number) {
        offsets_[static_cast<size_t>(number)] = out_.size();
        appendInt(out_, number);
        out_ += " 0 obj\n";
    }

    void reference(int number) {
        appendInt(out_, number);
        out_ += " 0 R";
    }

    double pageX(double x) const { return (x - paper_.minX) * kPointsPerMm; }
    double pageY(double y) const { return pageHeight_ - (paper_.maxY - y) * kPointsPerMm; }

    /// Lines that sheets of the file share (those of its canvas), drawn once as a form that
    /// each of these sheets shows.
    struct LineForm {
        std::vector<pcad::Line> lines;
        Box paper;
        int object;
    };

    /// A form takes at least so many lines: fewer are not worth an object of their own.
    static constexpr size_t kFormLines = 8;

    static bool sameLine(const pcad::Line& p, const pcad::Line& q) {
        return p.x1 == q.x1 && p.y1 == q.y1 && p.x2 == q.x2 && p.y2 == q.y2 && p.width == q.width;
    }

    static bool samePaper(const Box& a, const Box& b) {
        return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
    }

    /// Whether `lines` holds `form` from `at` on.
    static bool holds(const std::vector<pcad::Line>& lines, size_t at,
                      const std::vector<pcad::Line>& form) {
        return at + form.size() <= lines.size() &&
               std::equal(form.begin(), form.end(), lines.begin() + static_cast<long>(at),
                          sameLine);
    }

    void drawLines(const pcad::Sheet& sheet) {
        const std::vector<pcad::Line>& lines = sheet.lines;
        size_t from = 0, to = lines.size();  // the lines drawn on the page itself
        int form = -1;
        // A form of the file at the start or the end of the sheet's lines.
        for (size_t i = 0; i < lineForms_.size() && form < 0; ++i) {
            const LineForm& known = lineForms_[i];
            if (!samePaper(known.paper, paper_) || known.lines.size() > lines.size())
                continue;
            if (holds(lines, 0, known.lines)) {
                from = known.lines.size();
                form = known.object;
            } else if (holds(lines, lines.size() - known.lines.size(), known.lines)) {
                to = lines.size() - known.lines.size();
                form = known.object;
            }
        }
        // Else the start or the end it shares with the sheet before becomes one.
        if (form < 0 && previousLines_ && samePaper(previousPaper_, paper_)) {
            const std::vector<pcad::Line>& previous = *previousLines_;
            const size_t most = std::min(previous.size(), lines.size());
            size_t start = 0, end = 0;
            while (start < most && sameLine(previous[start], lines[start]))
                ++start;
            while (end < most - start &&
                   sameLine(previous[previous.size() - 1 - end], lines[lines.size() - 1 - end]))
                ++end;
            if (std::max(start, end) >= kFormLines) {
                LineForm made{start >= end
                                  ? std::vector<pcad::Line>(
                                        lines.begin(), lines.begin() + static_cast<long>(start))
                                  : std::vector<pcad::Line>(lines.end() - static_cast<long>(end),
                                                            lines.end()),
                              paper_, newObject()};
                QByteArray strokes;
                appendStrokes(strokes, made.lines.data(), made.lines.data() + made.lines.size());
                writeForm(made.object, strokes);
                form = made.object;
                (start >= end ? from : to) = start >= end ? start : lines.size() - end;
                lineForms_.push_back(std::move(made));
            }
        }
        previousLines_ = &lines;
        previousPaper_ = paper_;
        if (form >= 0) {
            content_ += "/L";
            appendInt(content_, form);
            content_ += " Do\n";
        }
        appendStrokes(content_, lines.data() + from, lines.data() + to);
    }

    /// Strokes of lines: one per width, in the file's order within each width.
    void appendStrokes(QByteArray& out, const pcad::Line* begin, const pcad::Line* end) const {
        if (begin == end)
            return;
        std::vector<std::pair<qint64, QByteArray>> byWidth;
        for (const pcad::Line* line = begin; line != end; ++line) {
            const qint64 width = std::llround(lineWidth(*line) * 1000);
            auto group = std::find_if(byWidth.begin(), byWidth.end(),
                                      [width](const auto& g) { return g.first == width; });
            if (group == byWidth.end()) {
                byWidth.emplace_back(width, QByteArray());
                group = byWidth.end() - 1;
            }
            QByteArray& path = group->second;
            appendNumber(path, pageX(line->x1));
            path += ' ';
            appendNumber(path, pageY(line->y1));
            path += " m ";
            appendNumber(path, pageX(line->x2));
            path += ' ';
            appendNumber(path, pageY(line->y2));
            path += " l\n";
        }
        out += "2 J 0 j 2 M\n";
        for (const auto& group : byWidth) {
            appendNumber(out, group.first / 1000.0 * kPointsPerMm);
            out += " w\n";
            out += group.second;
            out += "S\n";
        }
    }

    void writeForm(int object, const QByteArray& strokes) {
        const QByteArray packed = deflated(strokes, 6);
        beginObject(object);
        out_ += "<< /Type /XObject /Subtype /Form /BBox [0 0 ";
        appendNumber(out_, pageWidth_);
        out_ += ' ';
        appendNumber(out_, pageHeight_);
        out_ += "] /Length ";
        appendInt(out_, packed.size());
        out_ += " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream\nendobj\n";
    }

    /// The number of a character's glyph in the file's subset of its font.
    int cidOf(const CharGlyph& glyph, uint code) {
        UsedFont& used = used_[glyph.font];
        int* slot = code < kTableCodes ? &used.cidOfCode[code] : nullptr;
        if (slot && *slot >= 0)
            return *slot;
        if (!slot) {
            const auto found = used.cidOfOther.constFind(code);
            if (found != used.cidOfOther.constEnd())
                return found.value();
        }
        int cid = -1;
        if (!glyph.missing) {
            const auto same = used.cidOfGlyph.constFind(glyph.glyph);
            if (same != used.cidOfGlyph.constEnd())
                cid = same.value();
        }
        if (cid < 0) {
            // A missing character gets a box of its own, so that its text still reads back.
            cid = static_cast<int>(used.glyphs.size());
            used.glyphs.push_back(glyph.glyph);
            used.codes.push_back(code);
            used.widths.push_back(glyph.width);
            if (!glyph.missing)
                used.cidOfGlyph.insert(glyph.glyph, cid);
        }
        if (slot)
            *slot = cid;
        else
            used.cidOfOther.insert(code, cid);
        return cid;
    }

    /// A glyph of a text: its number in the subset and its font (four bytes: a text may have
    /// as many glyphs as an input's limit allows).
    struct Placed {
        quint16 cid;
        quint8 font;
    };

    void drawText(const pcad::Text& text) {
        if (text.text.isEmpty())
            return;
        const TextPlacement placement = placeText(text);
        // The size in whole micrometres, as the sheet's numbers are given.
        const double emMm = std::max(1.0, std::round(placement.emSize * 1000)) / 1000;
        placed_.clear();
        double total = 0;
        int font = 0;
        const QString& chars = text.text;
        const int n = chars.size();
        for (int i = 0; i < n; ++i) {
            uint code = chars.at(i).unicode();
            if (chars.at(i).isHighSurrogate() && i + 1 < n && chars.at(i + 1).isLowSurrogate()) {
                code = QChar::surrogateToUcs4(chars.at(i), chars.at(i + 1));
                ++i;
            }
            // The advance in thousandths of the size.
            double width;
            int cid;
            if (code <= 0x20) {
                // Blanks (and controls, a tab, set as blanks) go with the font they stand in.
                const CharGlyph& blank = used_[font].blank;
                cid = cidOf(blank, ' ');
                width = blank.width;
            } else {
                const CharGlyph found = fonts_.glyphOf(code);
                font = found.font;
                cid = cidOf(found, code);
                width = found.width;
            }
            placed_.push_back({static_cast<quint16>(cid), static_cast<quint8>(font)});
            total += width;
        }
        const double size = emMm * kPointsPerMm;
        const double advance = total / 1000 * size;
        const double start = placement.align == TextAlign::Middle ? -advance / 2
                             : placement.align == TextAlign::End  ? -advance
                                                                  : 0;
        const double down = placement.baselineDown * kPointsPerMm;
        const double radians = text.rotation * kPi / 180;
        const double flip = text.flipped ? -1 : 1;
        const double cosine = text.rotation == 0 ? 1 : std::cos(radians);
        const double sine = text.rotation == 0 ? 0 : std::sin(radians);
        const double a = cosine * flip, b = sine * flip, c = -sine, d = cosine;
        const double e = pageX(text.x) + a * start - c * down;
        const double f = pageY(text.y) + b * start - d * down;
        const bool upright = text.rotation == 0 && !text.flipped;
        if (upright) {
            content_ += "1 0 0 1 ";
        } else {
            for (double value : {a, b, c, d}) {
                appendNumber(content_, value);
                content_ += ' ';
            }
        }
        appendNumber(content_, e);
        content_ += ' ';
        appendNumber(content_, f);
        content_ += " Tm\n";
        for (size_t i = 0; i < placed_.size();) {
            const int runFont = placed_[i].font;
            if (runFont != currentFont_ || size != currentSize_) {
                content_ += "/F";
                appendInt(content_, runFont);
                content_ += ' ';
                appendNumber(content_, size);
                content_ += " Tf\n";
                currentFont_ = runFont;
                currentSize_ = size;
            }
            // The glyph numbers as a string of two bytes each.
            run_.clear();
            run_ += '(';
            for (; i < placed_.size() && placed_[i].font == runFont; ++i) {
                const int cid = placed_[i].cid;
                appendStringByte(run_, static_cast<uchar>(cid >> 8));
                appendStringByte(run_, static_cast<uchar>(cid & 0xFF));
            }
            run_ += ") Tj\n";
            content_.append(run_.data(), static_cast<int>(run_.size()));
        }
    }

    /// The subset of a font with its descriptor, widths and map back to the characters.
    void writeFont(int index) {
        UsedFont& used = used_[index];
        const TrueTypeFont& font = fonts_.fonts[index];
        // Components of composite glyphs go along, numbered after the others.
        const std::vector<quint32> glyphs = font.withComponents(used.glyphs);
        const QByteArray program = font.subset(glyphs);
        // The subset's tag: six capitals drawn from its content, the same for the same glyphs.
        const QByteArray digest = QCryptographicHash::hash(program, QCryptographicHash::Md5);
        QByteArray name;
        for (int i = 0; i < 6; ++i)
            name += static_cast<char>('A' + static_cast<uchar>(digest[i]) % 26);
        fontTags_ += name;
        name += '+' + fonts_.names[index];

        const double scale = 1000.0 / font.unitsPerEm();
        const int programObject = newObject();
        beginObject(programObject);
        // Written plain: deflating the subsets took longer than any other part of a PDF and
        // saved under 2 % of its bytes (the glyph outlines pack poorly).
        out_ += "<< /Length1 ";
        appendInt(out_, program.size());
        out_ += " /Length ";
        appendInt(out_, program.size());
        out_ += " >>\nstream\n" + program + "\nendstream\nendobj\n";

        QByteArray cidSet((static_cast<int>(glyphs.size()) + 7) / 8, '\0');
        for (size_t i = 0; i < glyphs.size(); ++i)
            cidSet[static_cast<int>(i / 8)] = static_cast<char>(
                static_cast<uchar>(cidSet[static_cast<int>(i / 8)]) | (0x80 >> (i % 8)));
        const int cidSetObject = newObject();
        beginObject(cidSetObject);
        out_ += "<< /Length ";
        appendInt(out_, cidSet.size());
        out_ += " >>\nstream\n" + cidSet + "\nendstream\nendobj\n";

        const int descriptor = newObject();
        beginObject(descriptor);
        const int* box = font.boundingBox();
        out_ += "<< /Type /FontDescriptor\n/FontName /" + name + "\n/Flags 4\n/FontBBox [";
        for (int i = 0; i < 4; ++i) {
            appendNumber(out_, box[i] * scale);
            out_ += i < 3 ? " " : "]\n";
        }
        out_ += "/ItalicAngle 0\n/Ascent ";
        appendNumber(out_, font.ascender() * scale);
        out_ += "\n/Descent ";
        appendNumber(out_, font.descender() * scale);
        out_ += "\n/CapHeight ";
        appendNumber(out_, font.ascender() * scale);
        out_ += "\n/StemV 80\n/FontFile2 ";
        reference(programObject);
        out_ += "\n/CIDSet ";
        reference(cidSetObject);
        out_ += "\n>>\nendobj\n";

        const int cidFont = newObject();
        beginObject(cidFont);
        out_ += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
                " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                " /FontDescriptor ";
        reference(descriptor);
        out_ += " /CIDToGIDMap /Identity\n/W [0 [";
        for (size_t i = 0; i < glyphs.size(); ++i) {
            appendNumber(
                out_, i < used.widths.size() ? used.widths[i] : font.advanceOf(glyphs[i]) * scale);
            out_ += (i + 1) % 16 == 0 ? "\n" : " ";
        }
        out_ += "]]\n>>\nendobj\n";

        QByteArray map =
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        for (size_t from = 1; from < used.codes.size(); from += 100) {
            const size_t to = std::min(used.codes.size(), from + 100);
            appendInt(map, static_cast<qint64>(to - from));
            map += " beginbfchar\n";
            for (size_t i = from; i < to; ++i) {
                map += '<';
                appendHex4(map, static_cast<uint>(i));
                map += "> <";
                const uint code = used.codes[i];
                if (QChar::requiresSurrogates(code)) {
                    appendHex4(map, QChar::highSurrogate(code));
                    appendHex4(map, QChar::lowSurrogate(code));
                } else {
                    appendHex4(map, code);
                }
                map += ">\n";
            }
            map += "endbfchar\n";
        }
        map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        const int toUnicode = newObject();
        beginObject(toUnicode);
        // Plain, as the pages: a few kilobytes, where deflating cost more than all its bytes.
        out_ += "<< /Length ";
        appendInt(out_, map.size());
        out_ += " >>\nstream\n" + map + "\nendstream\nendobj\n";

        used.object = newObject();
        beginObject(used.object);
        out_ += "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
                " /Encoding /Identity-H /DescendantFonts [";
        reference(cidFont);
        out_ += "] /ToUnicode ";
        reference(toUnicode);
        out_ += " >>\nendobj\n";
    }

    PdfFonts::Data& fonts_;
    QByteArray& out_;
    std::vector<qint64> offsets_{0};  // object 0 is the free list's head
    std::vector<int> pages_;
    int pagesObject_ = newObject();
    int resourcesObject_ = newObject();
    UsedFont used_[kFonts];
    std::vector<LineForm> lineForms_;
    QByteArray fontTags_;
    const std::vector<pcad::Line>* previousLines_ = nullptr;
    Box previousPaper_;
    QByteArray content_;
    std::vector<Placed> placed_;
    std::string run_;
    Box paper_;
    double pageWidth_ = 0, pageHeight_ = 0;
    int currentFont_ = -1;
    double currentSize_ = -1;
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

}  // namespace

PdfContext::PdfContext() {
    previousHandler = qInstallMessageHandler(quietHandler);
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
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

bool writePdf(const pcad::Schematic& schematic, const PdfInfo& info, PdfFonts& fonts,
              QByteArray& pdf, QString& error) {
    pdf.resize(0);  // keeps the memory of an earlier PDF for this one
    if (!fonts.data().valid) {
        error = QStringLiteral("no drawing context for PDF (needs a GUI application object)");
        return false;
    }
    if (schematic.sheets.empty()) {
        error = QStringLiteral("no sheet to print");
        return false;
    }
    PdfFile file(fonts.data(), pdf);
    for (const pcad::Sheet& sheet : schematic.sheets)
        file.addPage(sheet, frameOf(sheet, schematic).paper);
    file.finish(info);
    return true;
}

bool writePdf(const pcad::Schematic& schematic, const PdfInfo& info, QByteArray& pdf,
              QString& error) {
    PdfFonts fonts;
    return writePdf(schematic, info, fonts, pdf, error);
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

}  // namespace render

}  // namespace bom2eskd
