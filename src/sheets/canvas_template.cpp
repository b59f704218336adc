#include "sheets/canvas_template.h"

#include <QByteArrayMatcher>
#include <QList>
#include <QTextCodec>

#include <cstring>
#include <limits>

#include "base/cp1251_codec.h"
#include "base/files.h"

namespace bom2eskd {

namespace {

/// The text that marks the place of a sheet's block in the canvas.
const char kMarker[] = "fieldSetRef";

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

}  // namespace

ExpandedCanvas expandCanvas(const QByteArray& canvas, const QStringList& sheets) {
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
    ExpandedCanvas expanded;
    QByteArray& output = expanded.document;
    output.reserve(static_cast<int>(qMin<qint64>(size, std::numeric_limits<int>::max() / 2)));
    int next = 0;
    for (const QByteArray& line : lines) {
        output += line;
        output += "\r\n";
        if (next < sheets.size() && marker.indexIn(line) >= 0)
            appendBlock(output, sheets[next++]);
    }
    expanded.placed = next;
    return expanded;
}

}  // namespace bom2eskd
