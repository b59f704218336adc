#include "sheets/schematic_emitter.h"

#include <QByteArray>
#include <QByteArrayMatcher>
#include <QFileInfo>
#include <QList>
#include <QTextCodec>

#include <cstring>
#include <limits>

#include "base/cp1251_codec.h"
#include "base/files.h"
#include "base/platform.h"
#include "base/run_log.h"
#include "sheets/pcad_reader.h"
#include "sheets/pcad_string.h"
#include "sheets/sheet_pdf.h"

namespace bom2eskd {

namespace {

/// The text that marks the place of a sheet's block in the canvas.
const char kMarker[] = "fieldSetRef";

/// How the cannot-create line of each canvas's document ends; other canvases take the
/// ending with a semicolon.
struct CannotCreateEnding {
    const char* canvasName;
    const char* ending;
};
const CannotCreateEnding kCannotCreateEndings[] = {
    {"per_canvas.sch", "\" файл"},
    {"sp_canvas.sch", "\" файл;"},
    {"vp_canvas.sch", "\" файл;"},
};

QString cannotCreateEnding(const QString& canvasName) {
    for (const CannotCreateEnding& entry : kCannotCreateEndings) {
        if (canvasName == QLatin1String(entry.canvasName))
            return QString::fromUtf8(entry.ending);
    }
    return QString::fromUtf8("\" файл;");
}

/// The canvas lines without their line ends.
QList<QByteArray> splitLines(const QByteArray& content) {
    QList<QByteArray> lines;
    files::LineReader reader(content);
    QByteArray line;
    while (reader.next(line)) {
        if (line.endsWith('\n'))
            line.chop(1);
        lines.append(line);
    }
    return lines;
}

int countMarkers(const QList<QByteArray>& lines, int first, int last) {
    int count = 0;
    for (int i = first; i <= last; ++i) {
        if (lines[i].contains(kMarker))
            ++count;
    }
    return count;
}

/// Column of the first "(sheet" followed by a blank or TAB in the line, or -1.
int sheetOpening(const QByteArray& line) {
    static const QByteArray opening("(sheet");
    for (int at = line.indexOf(opening); at >= 0; at = line.indexOf(opening, at + 1)) {
        const int next = at + opening.size();
        if (next < line.size() && (line[next] == ' ' || line[next] == '\t'))
            return at;
    }
    return -1;
}

/// The canvas's last sheet form: lines `first` to `last`, opened at `column` of the first.
struct SheetForm {
    int first = -1;
    int last = -1;
    int column = -1;
};

/// Finds the sheet form that encloses the last marker line: from the nearest "(sheet " at or
/// above it down to where its parentheses balance (those inside strings not counting; a
/// backslash in a string escapes the character after it).
bool findLastSheetForm(const QList<QByteArray>& lines, SheetForm& form) {
    int lastMarker = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(kMarker))
            lastMarker = i;
    }
    for (int i = lastMarker; i >= 0 && form.first < 0; --i) {
        form.column = sheetOpening(lines[i]);
        if (form.column >= 0)
            form.first = i;
    }
    if (form.first < 0)
        return false;
    int depth = 0;
    bool quoted = false;
    for (int i = form.first; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        for (int c = i == form.first ? form.column : 0; c < line.size(); ++c) {
            const char ch = line[c];
            if (quoted && ch == '\\') {
                ++c;
            } else if (ch == '"') {
                quoted = !quoted;
            } else if (quoted) {
                continue;
            } else if (ch == '(') {
                ++depth;
            } else if (ch == ')' && --depth == 0) {
                form.last = i;
                return form.last >= lastMarker;
            }
        }
    }
    return false;
}

/// Where the digits of the first "(KEY N)" of some lines stand (`line` -1: none).
struct NumberPlace {
    int line = -1;
    int start = 0;
    int end = 0;
};

NumberPlace findNumber(const QList<QByteArray>& lines, const QByteArray& key) {
    NumberPlace place;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const int at = line.indexOf(key);
        if (at < 0)
            continue;
        place.line = i;
        place.start = at + key.size();
        while (place.start < line.size() && (line[place.start] == ' ' || line[place.start] == '\t'))
            ++place.start;
        place.end = place.start;
        while (place.end < line.size() && line[place.end] >= '0' && line[place.end] <= '9')
            ++place.end;
        break;
    }
    return place;
}

const QByteArray kSheetNumber("(sheetNum");
const QByteArray kSheetOrderNumber("(sheetOrderNum");

/// The closing double quote of the string opened at `open`, or -1.
int closingQuote(const QByteArray& line, int open) {
    for (int c = open + 1; c < line.size(); ++c) {
        if (line[c] == '\\')
            ++c;
        else if (line[c] == '"')
            return c;
    }
    return -1;
}

/// Gives a copy of the sheet form the number `number`: its first "(sheetNum ...)", its first
/// "(sheetOrderNum ...)" (the sheet's place in P-CAD's sheet list) and the first string after
/// "(sheet " on its first line (which becomes "Sheet<N>").
void renumberSheetForm(QList<QByteArray>& copy, int column, qint64 number) {
    const QByteArray digits = QByteArray::number(number);
    for (const QByteArray& key : {kSheetNumber, kSheetOrderNumber}) {
        const NumberPlace place = findNumber(copy, key);
        if (place.line >= 0)
            copy[place.line].replace(place.start, place.end - place.start, digits);
    }
    QByteArray& first = copy[0];
    const int open = first.indexOf('"', column);
    const int close = open < 0 ? -1 : closingQuote(first, open);
    if (close >= 0)
        first.replace(open + 1, close - open - 1, QByteArrayLiteral("Sheet") + digits);
}

/// Adds copies of the canvas's last sheet form after it until the canvas has a marker line
/// for every sheet block; leaves the canvas as it is when it has enough or no such form.
void addSheetForms(QList<QByteArray>& lines, int sheetCount) {
    const int markers = countMarkers(lines, 0, lines.size() - 1);
    SheetForm form;
    if (markers >= sheetCount || !findLastSheetForm(lines, form))
        return;
    const QList<QByteArray> original = lines.mid(form.first, form.last - form.first + 1);
    const int markersPerForm = countMarkers(original, 0, original.size() - 1);
    const int copies = (sheetCount - markers + markersPerForm - 1) / markersPerForm;
    const NumberPlace place = findNumber(original, kSheetNumber);
    bool hasNumber = place.line >= 0 && place.end > place.start;
    qint64 base =
        hasNumber
            ? original[place.line].mid(place.start, place.end - place.start).toLongLong(&hasNumber)
            : 0;
    if (!hasNumber)
        base = markers;
    int insertAt = form.last + 1;
    for (int i = 1; i <= copies; ++i) {
        QList<QByteArray> copy = original;
        renumberSheetForm(copy, form.column, base + i);
        for (const QByteArray& line : copy)
            lines.insert(insertAt++, line);
    }
}

/// Appends a sheet block in Windows-1251 with CR LF line ends.
void appendBlock(QByteArray& output, const QString& block) {
    const QByteArray bytes = windows1251()->fromUnicode(block);
    const char* at = bytes.constData();
    const char* const end = at + bytes.size();
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!lineEnd) {
            output.append(at, static_cast<int>(end - at));
            break;
        }
        output.append(at, static_cast<int>(lineEnd - at));
        output.append("\r\n", 2);
        at = lineEnd + 1;
    }
}

/// Appends an integer as QString::number writes it, without a temporary text.
void appendNumber(QString& block, int number) {
    char digits[12];
    int at = sizeof digits;
    unsigned magnitude = number < 0 ? 0u - static_cast<unsigned>(number) : number;
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        digits[--at] = '-';
    block += QLatin1String(digits + at, static_cast<int>(sizeof digits) - at);
}

/// The output: every canvas line as its bytes with CR LF, and after the k-th line that
/// contains the marker the block of sheet k; `placed` tells how many blocks found a place.
QByteArray copyWithSheets(const QByteArray& canvas, const QStringList& sheets, int& placed) {
    QList<QByteArray> lines = splitLines(canvas);
    addSheetForms(lines, sheets.size());
    // Room for the whole output at once (a byte per character and a CR per record or so).
    qint64 size = 0;
    for (const QByteArray& line : lines)
        size += line.size() + 2;
    for (const QString& sheet : sheets)
        size += sheet.size() + sheet.size() / 16;
    // One matcher for all lines: thousands of lines when the canvas has grown by many sheets.
    static const QByteArrayMatcher marker{QByteArray(kMarker)};
    QByteArray output;
    output.reserve(static_cast<int>(qMin<qint64>(size, std::numeric_limits<int>::max() / 2)));
    int next = 0;
    for (const QByteArray& line : lines) {
        output += line;
        output += "\r\n";
        if (next < sheets.size() && marker.indexIn(line) >= 0)
            appendBlock(output, sheets[next++]);
    }
    placed = next;
    return output;
}

/// The document's copy of the canvas and its sheets: the title block's fields set, sheets
/// after the document's last left out, the board's designation in place of its
/// placeholders. Values too wide for their cells are named in the log; they are written
/// whole.
QByteArray titleBlockCopy(RunLog& log, const QByteArray& canvas, const QStringList& sheets,
                          const DocumentOptions& options, const QString& outputPath, int& placed) {
    QByteArray filled = canvasfields::setFieldValues(canvas, options.fields);
    filled = canvasfields::fillFieldStandIns(filled, options.fields);
    filled = canvasfields::dropSurplusSheets(filled, sheets.size());
    for (const canvasfields::TooWide& wide : canvasfields::fieldsTooWide(filled)) {
        log.warning(QString::fromUtf8("Текст \"%1\" графы \"%2\" документа \"%3\" шире своей "
                                      "клетки (%4 мм при %5 мм); записан целиком;")
                        .arg(wide.text, wide.field, outputPath)
                        .arg(wide.width, 0, 'f', 1)
                        .arg(wide.available, 0, 'f', 1));
    }
    return canvasfields::replaceBoardPlaceholder(copyWithSheets(filled, sheets, placed),
                                                 options.board);
}

/// Writes the PDF of a document just written beside it ("X.sch" gives "X.pdf"), read back
/// from the document's bytes by the sheet reader, replacing an earlier one atomically.
bool writePdf(RunLog& log, const QByteArray& document, const QString& documentPath,
              const QString& failingSuffix) {
    const QFileInfo info(documentPath);
    const QString pdfPath =
        info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".pdf");
    files::AtomicFile output(platform::outputFileName(pdfPath), failingSuffix);
    if (!output.open()) {
        log.error(QString::fromUtf8("Не могу создать \"") + pdfPath +
                  QString::fromUtf8("\" файл;"));
        return false;
    }
    log.line(QString::fromUtf8("Создаём \"") + pdfPath + QString::fromUtf8("\" файл"));
    pcad::Schematic schematic;
    sheets::PdfInfo pdfInfo;
    pdfInfo.title = sheets::documentTitle(info.completeBaseName());
    pdfInfo.creator = QStringLiteral("bom2eskd " BOM2ESKD_VERSION);
    QByteArray pdf;
    QString error;
    bool written = pcad::readSchematic(document, schematic, error) &&
                   sheets::writePdf(schematic, pdfInfo, pdf, error);
    if (written) {
        output.write(pdf);
        written = output.commit();
    } else {
        output.cancel();
    }
    if (!written) {
        log.error(QString::fromUtf8("Не могу записать \"") + pdfPath +
                  QString::fromUtf8("\" файл;"));
    }
    log.line(QString::fromUtf8("Закрываем \"") + pdfPath + QString::fromUtf8("\" файл"));
    return written;
}

}  // namespace

SchematicEmitter::SchematicEmitter(RunLog& log, const QString& canvasDir, const QString& canvasName,
                                   const QString& outputPath, const QString& failingSuffix,
                                   const DocumentOptions& options)
    : log_(log),
      canvasName_(canvasName),
      canvasPath_(canvasDir + QLatin1Char('/') + canvasName),
      outputPath_(outputPath),
      failingSuffix_(failingSuffix),
      options_(options) {}

void SchematicEmitter::appendText(QString& block, int x, int y, const QString& text,
                                  bool large) const {
    // Appended piece by piece: blocks grow by many thousand records.
    block += QLatin1String("(text (pt ");
    appendNumber(block, x);
    block += QLatin1Char(' ');
    appendNumber(block, y);
    block += QLatin1String(") ");
    appendString(block, text);
    block += large ? QLatin1String(" (textStyleRef \"GostB-18\"))\n")
                   : QLatin1String(" (textStyleRef \"GostB-12\"))\n");
}

void SchematicEmitter::appendString(QString& block, const QString& text) const {
    if (pcadstring::append(block, text) > 0) {
        log_.warning(QString::fromUtf8("Текст \"") + text +
                     QString::fromUtf8("\" содержит двойную кавычку; в документ она записана как "
                                       "\\\", но прочтёт ли P-CAD её так, не проверено; замените "
                                       "её на « »;"));
    }
}

void SchematicEmitter::appendLine(QString& block, int x1, double y1, int x2, double y2) {
    block += QLatin1String("(line (pt ");
    appendNumber(block, x1);
    block += QLatin1Char(' ');
    block += QString::number(y1, 'g', 6);
    block += QLatin1String(") (pt ");
    appendNumber(block, x2);
    block += QLatin1Char(' ');
    block += QString::number(y2, 'g', 6);
    block += QLatin1String(") )\n");
}

bool SchematicEmitter::write() {
    QByteArray canvas;
    if (!files::readTextFile(platform::canvasFileName(canvasPath_), canvas)) {
        log_.error(QString::fromUtf8("Не могу открыть \"") + canvasName_ +
                   QString::fromUtf8("\" файл"));
        return false;
    }
    log_.line(QString::fromUtf8("Открываем \"") + canvasPath_ + QString::fromUtf8("\" файл;"));

    files::AtomicFile output(platform::outputFileName(outputPath_), failingSuffix_);
    if (!output.open()) {
        log_.error(QString::fromUtf8("Не могу создать \"") + outputPath_ +
                   cannotCreateEnding(canvasName_));
        return false;
    }
    log_.line(QString::fromUtf8("Создаём \"") + outputPath_ + QString::fromUtf8("\" файл"));
    int placed = 0;
    const QByteArray document =
        titleBlockCopy(log_, canvas, sheets_, options_, outputPath_, placed);
    output.write(document);
    // Sheets without a marker line in the canvas are left out: the document is incomplete.
    const bool complete = placed == sheets_.size();
    if (!complete) {
        log_.error(QString::fromUtf8("В \"") + canvasName_ +
                   QString::fromUtf8("\" файле не хватает строк с \"fieldSetRef\": листы с %1 по "
                                     "%2 документа \"")
                       .arg(placed + 1)
                       .arg(sheets_.size()) +
                   outputPath_ + QString::fromUtf8("\" не записаны;"));
    }
    const bool written = output.commit();
    if (!written) {
        log_.error(QString::fromUtf8("Не могу записать \"") + outputPath_ +
                   QString::fromUtf8("\" файл;"));
    }
    log_.line(QString::fromUtf8("Закрываем \"") + outputPath_ + QString::fromUtf8("\" файл"));
    log_.line(QString::fromUtf8("Закрываем \"") + canvasPath_ + QString::fromUtf8("\" файл"));
    if (written && options_.pdf)
        return writePdf(log_, document, outputPath_, failingSuffix_) && complete;
    return written && complete;
}

}  // namespace bom2eskd
