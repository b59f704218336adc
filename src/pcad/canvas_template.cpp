#include "pcad/canvas_template.h"

#include <QByteArrayMatcher>
#include <QList>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "base/files.h"
#include "pcad/scanner.h"

namespace bom2eskd {

namespace pcad {

namespace {

/// The text that marks the place of a sheet's block in the canvas.
const char kMarker[] = "fieldSetRef";

/// Whether a line holds the marker (one matcher for the thousands of lines of a run).
bool hasMarkerText(const QByteArray& line) {
    static const QByteArrayMatcher marker{QByteArray(kMarker)};
    return marker.indexIn(line) >= 0;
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
        if (hasMarkerText(lines[i]))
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

/// Finds the sheet form that encloses the last marker line of `content` (split into `lines`):
/// from the nearest "(sheet " at or above it down to the line where its list closes.
bool findLastSheetForm(const QByteArray& content, const QList<QByteArray>& lines, SheetForm& form) {
    int lastMarker = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (hasMarkerText(lines[i]))
            lastMarker = i;
    }
    for (int i = lastMarker; i >= 0 && form.first < 0; --i) {
        form.column = sheetOpening(lines[i]);
        if (form.column >= 0)
            form.first = i;
    }
    if (form.first < 0)
        return false;
    // The lines are the content's, each without its LF.
    int start = 0;
    for (int i = 0; i < form.first; ++i)
        start += lines[i].size() + 1;
    const int end = listEnd(content, start + form.column);
    if (end < 0)
        return false;
    form.last = form.first;
    for (int lineEnd = start + lines[form.first].size(); lineEnd < end - 1;
         lineEnd += lines[form.last].size() + 1)
        ++form.last;
    return form.last >= lastMarker;
}

/// Where the digits of the first "(KEY N)" of a line stand (`start` -1: the line has none).
struct NumberPlace {
    int start = -1;
    int end = -1;
};

NumberPlace findNumber(const QByteArray& line, const QByteArray& key) {
    NumberPlace place;
    const int at = line.indexOf(key);
    if (at < 0)
        return place;
    place.start = at + key.size();
    while (place.start < line.size() && (line[place.start] == ' ' || line[place.start] == '\t'))
        ++place.start;
    place.end = place.start;
    while (place.end < line.size() && line[place.end] >= '0' && line[place.end] <= '9')
        ++place.end;
    return place;
}

/// The first of the lines that holds `key`, or -1.
int firstLineWith(const QList<QByteArray>& lines, const QByteArray& key) {
    const QByteArrayMatcher matcher(key);
    for (int i = 0; i < lines.size(); ++i) {
        if (matcher.indexIn(lines[i]) >= 0)
            return i;
    }
    return -1;
}

const QByteArray kSheetNumber("(sheetNum");
const QByteArray kSheetOrderNumber("(sheetOrderNum");

/// The copies of the canvas's last sheet form that a document needs beyond the canvas's own
/// marker lines. A copy is the form with a few of its lines changed: its first "(sheetNum ...)",
/// its first "(sheetOrderNum ...)" (the sheet's place in P-CAD's sheet list) and the first
/// string after "(sheet " on its first line (which becomes "Sheet<N>"), all for its number N.
/// Those lines are found once; each copy changes only them.
class SheetFormCopies {
  public:
    /// No copies when the canvas has a marker line for every sheet block or no such form.
    SheetFormCopies(const QByteArray& canvas, const QList<QByteArray>& lines, int sheetCount) {
        const int markers = countMarkers(lines, 0, lines.size() - 1);
        if (markers >= sheetCount || !findLastSheetForm(canvas, lines, form_))
            return;
        original_ = lines.mid(form_.first, form_.last - form_.first + 1);
        const int markersPerForm = countMarkers(original_, 0, original_.size() - 1);
        copies_ = (sheetCount - markers + markersPerForm - 1) / markersPerForm;
        for (const QByteArray& line : original_)
            hasMarker_.push_back(hasMarkerText(line));
        numberLine_ = firstLineWith(original_, kSheetNumber);
        orderLine_ = firstLineWith(original_, kSheetOrderNumber);
        const NumberPlace place =
            numberLine_ < 0 ? NumberPlace() : findNumber(original_[numberLine_], kSheetNumber);
        bool hasNumber = place.end > place.start;
        base_ = hasNumber ? original_[numberLine_]
                                .mid(place.start, place.end - place.start)
                                .toLongLong(&hasNumber)
                          : 0;
        if (!hasNumber)
            base_ = markers;
        // The lines a copy writes one by one: its marker lines and the lines it may change.
        for (int i = 0; i < original_.size(); ++i) {
            if (hasMarker_[i] || i == 0 || i == numberLine_ || i == orderLine_)
                stops_.push_back(i);
        }
        for (const QByteArray& line : original_) {
            lineStarts_.push_back(text_.size());
            text_ += line;
            text_ += "\r\n";
        }
        lineStarts_.push_back(text_.size());
    }

    /// The canvas line after which the copies go, or -1 when there are none.
    int after() const { return copies_ > 0 ? form_.last : -1; }
    int count() const { return copies_; }
    int lineCount() const { return original_.size(); }
    bool hasMarker(int line) const { return hasMarker_[line]; }
    /// The lines a copy writes one by one, ascending; the others it writes as the form has them.
    const std::vector<int>& stops() const { return stops_; }
    /// Appends the form's lines `first` to `end` (excluded) with CR LF.
    void appendLines(QByteArray& output, int first, int end) const {
        output.append(text_.constData() + lineStarts_[first],
                      lineStarts_[end] - lineStarts_[first]);
    }

    /// The changed lines of copy `copy` (from 1) by their lines in the form, the lines the
    /// copy shares with the form left out.
    std::vector<std::pair<int, QByteArray>> changedLines(int copy) const {
        const QByteArray digits = QByteArray::number(base_ + copy);
        std::vector<std::pair<int, QByteArray>> changed;
        const auto lineToChange = [&](int index) -> QByteArray& {
            for (auto& line : changed) {
                if (line.first == index)
                    return line.second;
            }
            changed.emplace_back(index, original_[index]);
            return changed.back().second;
        };
        // Numbers become other numbers: the first line holding each key stays the same.
        const std::pair<int, const QByteArray*> keys[] = {{numberLine_, &kSheetNumber},
                                                          {orderLine_, &kSheetOrderNumber}};
        for (const auto& key : keys) {
            if (key.first < 0)
                continue;
            QByteArray& line = lineToChange(key.first);
            const NumberPlace place = findNumber(line, *key.second);
            line.replace(place.start, place.end - place.start, digits);
        }
        QByteArray& first = lineToChange(0);
        const int open = first.indexOf('"', form_.column);
        const int close = open < 0 ? -1 : stringEnd(first, open);
        if (close >= 0)
            first.replace(open + 1, close - open - 1, QByteArrayLiteral("Sheet") + digits);
        return changed;
    }

    const QByteArray& line(int index) const { return original_[index]; }

  private:
    SheetForm form_;
    QList<QByteArray> original_;
    std::vector<bool> hasMarker_;
    std::vector<int> stops_;
    /// The form's lines with CR LF, and where each begins in it.
    QByteArray text_;
    std::vector<int> lineStarts_;
    int copies_ = 0;
    int numberLine_ = -1;
    int orderLine_ = -1;
    qint64 base_ = 0;
};

/// Appends a sheet block with CR LF line ends.
void appendBlock(QByteArray& output, const QByteArray& bytes) {
    const char* at = bytes.constData();
    const char* const end = at + bytes.size();
    int lineEnds = 0;
    for (const char* lf = at; (lf = static_cast<const char*>(std::memchr(lf, '\n', end - lf)));
         ++lf)
        ++lineEnds;
    const int from = output.size();
    output.resize(from + bytes.size() + lineEnds);
    char* out = output.data() + from;
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!lineEnd) {
            std::memcpy(out, at, end - at);
            break;
        }
        std::memcpy(out, at, lineEnd - at);
        out += lineEnd - at;
        *out++ = '\r';
        *out++ = '\n';
        at = lineEnd + 1;
    }
}

/// Appends a canvas line with CR LF.
void appendLine(QByteArray& output, const QByteArray& line) {
    output.append(line.constData(), line.size());
    output.append("\r\n", 2);
}

}  // namespace

ExpandedCanvas expandCanvas(const QByteArray& canvas, const QByteArrayList& sheets) {
    const QList<QByteArray> lines = splitLines(canvas);
    const SheetFormCopies copies(canvas, lines, sheets.size());
    // Room for the whole output at once (a byte per character and a CR per record or so).
    qint64 size = 0;
    for (const QByteArray& line : lines)
        size += line.size() + 2;
    for (int i = 0; i < copies.lineCount(); ++i)
        size += qint64(copies.count()) * (copies.line(i).size() + 2);
    for (const QByteArray& sheet : sheets)
        size += sheet.size() + sheet.size() / 16;
    ExpandedCanvas expanded;
    QByteArray& output = expanded.document;
    output.reserve(static_cast<int>(qMin<qint64>(size, std::numeric_limits<int>::max() / 2)));
    int next = 0;
    const auto place = [&](const QByteArray& line, bool hasMarker) {
        appendLine(output, line);
        if (next < sheets.size() && hasMarker)
            appendBlock(output, sheets[next++]);
    };
    for (int i = 0; i < lines.size(); ++i) {
        place(lines[i], hasMarkerText(lines[i]));
        if (i != copies.after())
            continue;
        for (int copy = 1; copy <= copies.count(); ++copy) {
            const std::vector<std::pair<int, QByteArray>> changed = copies.changedLines(copy);
            int from = 0;
            for (const int stop : copies.stops()) {
                copies.appendLines(output, from, stop);
                const auto isChanged = [stop](const std::pair<int, QByteArray>& c) {
                    return c.first == stop;
                };
                const auto at = std::find_if(changed.begin(), changed.end(), isChanged);
                if (at == changed.end())
                    place(copies.line(stop), copies.hasMarker(stop));
                else
                    place(at->second, hasMarkerText(at->second));
                from = stop + 1;
            }
            copies.appendLines(output, from, copies.lineCount());
        }
    }
    expanded.placed = next;
    expanded.copies = copies.after() >= 0 ? copies.count() : 0;
    return expanded;
}

int markerLineCount(const QByteArray& canvas) {
    const QList<QByteArray> lines = splitLines(canvas);
    return countMarkers(lines, 0, lines.size() - 1);
}

CanvasFault checkCanvas(const QByteArray& canvas) {
    const char* const data = canvas.constData();
    const int size = canvas.size();
    const auto lineAt = [data](int offset) {
        return 1 + static_cast<int>(std::count(data, data + offset, '\n'));
    };
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    std::vector<int> open;  // where each list still open begins
    bool anything = false;
    bool sheet = false;
    bool firstString = true;
    for (int i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '"') {
            // The file name after the file's first keyword is raw: its first quote closes it.
            const bool raw = firstString && open.empty();
            bool escaped = false;
            const int close = stringEnd(data, size, i, raw, escaped);
            if (close < 0)
                return {CanvasFault::UnclosedString, lineAt(i)};
            firstString = false;
            anything = true;
            i = close;
        } else if (c == '(') {
            open.push_back(i);
            anything = true;
            static const char kSheet[] = "sheet";
            const int after = i + 1 + static_cast<int>(sizeof kSheet) - 1;
            if (!sheet && after <= size &&
                std::memcmp(data + i + 1, kSheet, sizeof kSheet - 1) == 0 &&
                (after == size || blank(data[after]) || data[after] == '(' || data[after] == ')' ||
                 data[after] == '"'))
                sheet = true;
        } else if (c == ')') {
            if (open.empty())
                return {CanvasFault::StrayClose, lineAt(i)};
            open.pop_back();
        } else if (!blank(c)) {
            anything = true;
        }
    }
    if (!open.empty())
        return {CanvasFault::UnclosedList, lineAt(open.back())};
    if (!anything)
        return {CanvasFault::Empty, 0};
    if (!sheet && markerLineCount(canvas) == 0)
        return {CanvasFault::NoForm, 0};
    return {};
}

QByteArray sheetBlockLines(const QByteArray& block) {
    QByteArray lines;
    appendBlock(lines, block);
    return lines;
}

}  // namespace pcad

}  // namespace bom2eskd
