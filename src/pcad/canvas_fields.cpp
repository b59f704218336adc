#include "pcad/canvas_fields.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/cp1251_codec.h"
#include "pcad/scanner.h"
#include "pcad/schematic_reader.h"
#include "pcad/strings.h"

namespace bom2eskd {

namespace pcad {
namespace {

QByteArray encode(const QString& text) {
    return windows1251()->fromUnicode(text);
}

/// The index after the closing quote of the string opened at `open`, or the file's size when
/// it is never closed.
int afterString(const QByteArray& file, int open) {
    const int close = stringEnd(file, open);
    return close < 0 ? file.size() : close + 1;
}

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

int skipBlanks(const QByteArray& file, int at) {
    while (at < file.size() && isBlank(file[at]))
        ++at;
    return at;
}

/// The contents of the string at `open` (escapes resolved), decoded; `end` gets the index
/// after it. False when no string starts there.
bool stringAt(const QByteArray& file, int open, QString& value, int& end) {
    if (open >= file.size() || file[open] != '"')
        return false;
    end = afterString(file, open);
    const int length = std::max(0, end - open - 2);
    value = windows1251()->toUnicode(stringValue(file.constData() + open + 1, length));
    return true;
}

/// The lists with the keyword (case-insensitive, followed by a blank) directly inside the
/// list that opens at `parent` (or at the top level when `parent` is -1): their openings.
std::vector<int> childLists(const QByteArray& file, int parent, const QByteArray& keyword) {
    std::vector<int> found;
    const char* const data = file.constData();
    const int size = file.size();
    const int length = keyword.size();
    // Depth 1 is directly inside the parent (or at the top level); inside a parent the walk
    // ends where the parent's list closes.
    int depth = parent < 0 ? 0 : -1;
    for (int c = parent < 0 ? 0 : parent; c < size;) {
        const char ch = data[c];
        if (ch == '"') {
            c = afterString(file, c);
            continue;
        }
        if (ch == '(') {
            ++depth;
            if (depth == 1 && c + 1 + length < size &&
                qstrnicmp(data + c + 1, keyword.constData(), static_cast<uint>(length)) == 0 &&
                isBlank(data[c + 1 + length])) {
                found.push_back(c);
            }
        } else if (ch == ')' && --depth < 0 && parent >= 0) {
            return found;
        }
        ++c;
    }
    // A parent whose list never closes holds no lists.
    return parent < 0 ? found : std::vector<int>();
}

/// The opening of the "(Default)" field set, or -1.
int defaultFieldSet(const QByteArray& file) {
    for (int design : childLists(file, -1, "schematicDesign")) {
        for (int header : childLists(file, design, "schDesignHeader")) {
            for (int info : childLists(file, header, "designInfo")) {
                for (int set : childLists(file, info, "fieldSet")) {
                    QString name;
                    int end = 0;
                    if (stringAt(file, skipBlanks(file, set + 9), name, end) &&
                        name == QLatin1String("(Default)"))
                        return set;
                }
            }
        }
    }
    return -1;
}

/// The record "(fieldDef "NAME" "VALUE")" as P-CAD strings are written.
QByteArray fieldDefRecord(const FieldValue& value) {
    return encode(QStringLiteral("(fieldDef %1 %2)")
                      .arg(quotedString(value.name), quotedString(value.value)));
}

/// A byte range to replace and what goes in its place.
struct Edit {
    int from = 0;
    int to = 0;
    QByteArray bytes;
};

QByteArray applyEdits(const QByteArray& file, std::vector<Edit> edits) {
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.from < b.from; });
    QByteArray out;
    out.reserve(file.size() + 256);
    int at = 0;
    for (const Edit& edit : edits) {
        out.append(file.constData() + at, edit.from - at);
        out += edit.bytes;
        at = edit.to;
    }
    out.append(file.constData() + at, file.size() - at);
    return out;
}

/// The start of the line that holds `at` when only blanks precede `at` on it, else `at`.
int lineStartIfAlone(const QByteArray& file, int at) {
    int c = at;
    while (c > 0 && (file[c - 1] == ' ' || file[c - 1] == '\t'))
        --c;
    return c == 0 || file[c - 1] == '\n' ? c : at;
}

/// The index after the line end following `at` when only blanks follow `at` on its line,
/// else `at`.
int lineEndIfAlone(const QByteArray& file, int at) {
    int c = at;
    while (c < file.size() && (file[c] == ' ' || file[c] == '\t'))
        ++c;
    if (c < file.size() && file[c] == '\r')
        ++c;
    if (c < file.size() && file[c] == '\n')
        return c + 1;
    return c == file.size() ? c : at;
}

}  // namespace

namespace {

/// A `fieldDef` of a field set: where it opens, where its value's string starts and ends.
struct FieldDef {
    int open = 0;
    FieldValue field;
    int valueAt = 0;
    int valueEnd = 0;
};

/// The whole `fieldDef`s (a name and a value string) of the field set that opens at `set`.
std::vector<FieldDef> fieldDefsOf(const QByteArray& file, int set) {
    std::vector<FieldDef> defs;
    for (int open : childLists(file, set, "fieldDef")) {
        FieldDef def;
        def.open = open;
        int nameEnd = 0;
        if (!stringAt(file, skipBlanks(file, open + 9), def.field.name, nameEnd))
            continue;
        def.valueAt = skipBlanks(file, nameEnd);
        if (stringAt(file, def.valueAt, def.field.value, def.valueEnd))
            defs.push_back(def);
    }
    return defs;
}

}  // namespace

std::vector<FieldValue> fieldDefs(const QByteArray& file) {
    std::vector<FieldValue> values;
    const int set = defaultFieldSet(file);
    if (set >= 0) {
        for (const FieldDef& def : fieldDefsOf(file, set))
            values.push_back(def.field);
    }
    return values;
}

QByteArray setFieldValues(const QByteArray& file, const std::vector<FieldValue>& values) {
    const int set = defaultFieldSet(file);
    if (set < 0)
        return file;
    std::vector<Edit> edits;
    std::vector<bool> found(values.size(), false);
    int lastDefLine = -1;
    for (const FieldDef& def : fieldDefsOf(file, set)) {
        const QString& name = def.field.name;
        const QString& value = def.field.value;
        const int valueAt = def.valueAt;
        const int valueEnd = def.valueEnd;
        lastDefLine = lineStartIfAlone(file, def.open);
        for (size_t i = 0; i < values.size(); ++i) {
            if (!found[i] && values[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                found[i] = true;
                // No value given: the canvas's own stays.
                if (!values[i].value.isEmpty() && values[i].value != value)
                    edits.push_back({valueAt, valueEnd, encode(quotedString(values[i].value))});
                break;
            }
        }
    }
    // New fieldDefs go before the set's closing parenthesis: on lines of their own, indented
    // as the last fieldDef (or two blanks deeper than the set), when that parenthesis stands
    // on a line of its own.
    const int close = listEnd(file, set) - 1;
    if (close < 0)
        return file;
    const int closeLine = lineStartIfAlone(file, close);
    QByteArray indent;
    if (lastDefLine >= 0) {
        for (int c = lastDefLine; file[c] == ' ' || file[c] == '\t'; ++c)
            indent += file[c];
    } else {
        for (int c = lineStartIfAlone(file, set); file[c] == ' ' || file[c] == '\t'; ++c)
            indent += file[c];
        indent += "  ";
    }
    // A new line ends as the line before it does: CR LF in a file read as it is, LF in one
    // read as text.
    const QByteArray lineEnd =
        closeLine >= 2 && file[closeLine - 2] == '\r' ? QByteArray("\r\n") : QByteArray("\n");
    QByteArray added;
    for (size_t i = 0; i < values.size(); ++i) {
        if (found[i] || values[i].value.isEmpty())
            continue;
        if (closeLine != close)
            added += indent + fieldDefRecord(values[i]) + lineEnd;
        else
            added += ' ' + fieldDefRecord(values[i]);
    }
    if (!added.isEmpty())
        edits.push_back({closeLine, closeLine, added});
    return edits.empty() ? file : applyEdits(file, edits);
}

QByteArray fillFieldStandIns(const QByteArray& file, const std::vector<FieldValue>& values) {
    QByteArray out = file;
    for (const FieldValue& value : values) {
        const QByteArray standIn =
            encode(quotedString(QLatin1Char('?') + value.name + QLatin1Char('?')));
        out.replace(standIn, encode(quotedString(value.value)));
    }
    return out;
}

QByteArray dropSurplusSheets(const QByteArray& file, int sheetCount) {
    if (sheetCount < 1)
        return file;
    // The sheetCount-th marker line, as the copy of the canvas counts them.
    int marker = -1;
    for (int k = 0, from = 0; k < sheetCount; ++k) {
        marker = file.indexOf("fieldSetRef", from);
        if (marker < 0)
            return file;
        const int lineEnd = file.indexOf('\n', marker);
        from = lineEnd < 0 ? file.size() : lineEnd + 1;
    }
    std::vector<Edit> edits;
    for (int design : childLists(file, -1, "schematicDesign")) {
        for (int sheet : childLists(file, design, "sheet")) {
            const int end = listEnd(file, sheet);
            if (end < 0 || end <= marker)
                continue;
            if (sheet <= marker)
                continue;  // the sheet of the last marker
            edits.push_back({lineStartIfAlone(file, sheet), lineEndIfAlone(file, end), {}});
        }
    }
    return edits.empty() ? file : applyEdits(file, edits);
}

QByteArray replaceBoardPlaceholder(const QByteArray& file, const QString& designation) {
    if (designation.isEmpty())
        return file;
    QString inner = quotedString(designation);
    inner = inner.mid(1, inner.size() - 2);
    QByteArray out = file;
    return out.replace(encode(QString::fromUtf8("?КОД ПЛАТЫ ПЕЧАТНОЙ?")), encode(inner));
}

}  // namespace pcad

}  // namespace bom2eskd
