#include "pcad/schematic_reader.h"

#include <QTextCodec>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "base/cp1251_codec.h"
#include "pcad/scanner.h"

namespace bom2eskd {

namespace pcad {
namespace {

/// What a byte is to the items of the file: a blank between them (ASCII white space and the
/// no-break space, 0xA0 in Windows-1251), a parenthesis, a quote, or a byte of a word.
enum class ByteClass : uchar { Word, Blank, Open, Close, Quote };

struct ByteClasses {
    ByteClass of[256];
    constexpr ByteClasses() : of() {
        for (int c = 0; c < 256; ++c) {
            of[c] = c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 ? ByteClass::Blank
                    : c == '('                                        ? ByteClass::Open
                    : c == ')'                                        ? ByteClass::Close
                    : c == '"'                                        ? ByteClass::Quote
                                                                      : ByteClass::Word;
        }
    }
    ByteClass operator[](char c) const { return of[static_cast<uchar>(c)]; }
};
constexpr ByteClasses kBytes;

/// Whether two byte strings are equal but for the case of ASCII letters; `lower` is in
/// lower case.
bool equalsIgnoringCase(const char* bytes, int length, const char* lower, int lowerLength) {
    if (length != lowerLength)
        return false;
    for (int i = 0; i < length; ++i) {
        char c = bytes[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

/// One node of the parsed file: a parenthesised list, a bare word or a quoted string. Small,
/// as a file has a node for every few bytes: its line is counted only when a message needs it.
struct Node {
    enum Kind : char { List, Word, String };
    // Lists: where their "(" stands. Words and strings: their bytes in the file (a string's
    // without its quotes).
    int begin = 0, length = 0;
    // Lists: their items as a chain of indices into the node table (-1 ends it), so that a
    // node costs no allocation of its own.
    int firstChild = -1, nextSibling = -1;
    Kind kind = List;
    // A string holding \\ or \" that stand for one character.
    bool escaped = false;
};

/// The file as a flat node table (no recursion anywhere: any nesting depth is safe);
/// node 0 holds the top-level items. Works on the file's bytes: the characters that make
/// its structure are ASCII in Windows-1251, and only strings are decoded, when asked for.
class Tree {
  public:
    /// A tree of `bytes` in `nodes`, whose memory it reuses; `wholeFile` false for a piece of
    /// a sheet (its records), which holds no file name.
    Tree(const QByteArray& bytes, std::vector<Node>& nodes, bool wholeFile = true)
        : bytes_(bytes), data_(bytes.constData()), nodes_(nodes), wholeFile_(wholeFile) {}

    bool parse(QString& error) {
        nodes_.assign(1, Node());
        // About one node per five bytes in sheet files: one allocation for most.
        nodes_.reserve(static_cast<size_t>(bytes_.size() / 5) + 1);
        // The lists still open, each with its last item so far (-1: none yet).
        struct Open {
            int list;
            int last;
        };
        std::vector<Open> open{{0, -1}};
        const int n = bytes_.size();
        const char* text = data_;
        int i = 0;
        while (i < n) {
            switch (kBytes[text[i]]) {
                case ByteClass::Blank:
                    ++i;
                    while (i < n && kBytes[text[i]] == ByteClass::Blank)
                        ++i;
                    break;
                case ByteClass::Open: {
                    const int list = add(open.back(), Node::List, i, 0);
                    open.push_back({list, -1});
                    ++i;
                    break;
                }
                case ByteClass::Close:
                    if (open.size() == 1) {
                        error = QStringLiteral("unbalanced ')' in line %1").arg(lineAt(i));
                        return false;
                    }
                    open.pop_back();
                    ++i;
                    break;
                case ByteClass::Quote: {
                    // The file name right after the first keyword is the one raw string.
                    const bool raw = wholeFile_ && open.size() == 1 && nodes_[0].firstChild >= 0 &&
                                     nodes_[0].firstChild == open.back().last;
                    bool escaped = false;
                    const int close = stringEnd(data_, n, i, raw, escaped);
                    if (close < 0) {
                        error = QStringLiteral("unclosed string in line %1").arg(lineAt(i));
                        return false;
                    }
                    const int node = add(open.back(), Node::String, i + 1, close - i - 1);
                    nodes_[static_cast<size_t>(node)].escaped = escaped;
                    i = close + 1;
                    break;
                }
                case ByteClass::Word: {
                    int end = i + 1;
                    while (end < n && kBytes[text[end]] == ByteClass::Word)
                        ++end;
                    add(open.back(), Node::Word, i, end - i);
                    i = end;
                    break;
                }
            }
        }
        if (open.size() > 1) {
            error = QStringLiteral("'(' of line %1 is never closed")
                        .arg(lineAt(nodes_[static_cast<size_t>(open.back().list)].begin));
            return false;
        }
        return true;
    }

    /// The line of the file (from 1) that holds the byte at `offset`.
    int lineAt(int offset) const {
        return 1 + static_cast<int>(std::count(data_, data_ + offset, '\n'));
    }

    const Node& node(int index) const { return nodes_[index]; }

    /// The bytes of a word in the file.
    const char* data(const Node& word) const { return data_ + word.begin; }

    /// The bytes of a word, or of a string with its escapes resolved.
    QByteArray bytes(const Node& node) const {
        if (!node.escaped)
            return QByteArray::fromRawData(data_ + node.begin, node.length);
        return stringValue(data_ + node.begin, node.length);
    }

    /// The text of a word or a string (Windows-1251).
    QString text(const Node& node) const {
        if (!node.escaped) {
            const char* begin = data_ + node.begin;
            // ASCII reads the same in Windows-1251 and Latin-1.
            if (std::all_of(begin, begin + node.length,
                            [](char c) { return static_cast<uchar>(c) < 0x80; }))
                return QString::fromLatin1(begin, node.length);
            return codec_->toUnicode(begin, node.length);
        }
        const QByteArray value = bytes(node);
        return codec_->toUnicode(value.constData(), value.size());
    }

    /// Whether a word or string is `lower` (lower case; the file's case does not matter).
    template <size_t N>
    bool is(const Node& node, const char (&lower)[N]) const {
        return is(node, lower, static_cast<int>(N) - 1);
    }

    bool is(const Node& node, const char* lower, int length) const {
        if (!node.escaped)
            return node.kind != Node::List &&
                   equalsIgnoringCase(data_ + node.begin, node.length, lower, length);
        const QByteArray value = bytes(node);
        return equalsIgnoringCase(value.constData(), value.size(), lower, length);
    }

    /// Whether `index` is a list whose first item is the word `key` (lower case; the file's
    /// case does not matter).
    template <size_t N>
    bool hasKeyword(int index, const char (&key)[N]) const {
        const Node& list = nodes_[index];
        if (list.kind != Node::List || list.firstChild < 0) {
            return false;
        }
        const Node& first = nodes_[list.firstChild];
        return first.kind == Node::Word && is(first, key);
    }

    /// The items of a list, in order.
    std::vector<int> items(int index) const {
        std::vector<int> found;
        for (int c = nodes_[index].firstChild; c >= 0; c = nodes_[c].nextSibling) {
            found.push_back(c);
        }
        return found;
    }

    /// The first child list of `index` with the keyword (lower case), or -1.
    template <size_t N>
    int child(int index, const char (&key)[N]) const {
        for (int c = nodes_[index].firstChild; c >= 0; c = nodes_[c].nextSibling) {
            if (hasKeyword(c, key)) {
                return c;
            }
        }
        return -1;
    }

    /// All child lists of `index` with the keyword (lower case).
    template <size_t N>
    std::vector<int> children(int index, const char (&key)[N]) const {
        std::vector<int> found;
        for (int c = nodes_[index].firstChild; c >= 0; c = nodes_[c].nextSibling) {
            if (hasKeyword(c, key)) {
                found.push_back(c);
            }
        }
        return found;
    }

    /// The i-th item of a list after its keyword, or nullptr.
    const Node* argument(int index, int i) const {
        int c = nodes_[index].firstChild;
        for (int k = 0; c >= 0 && k < i + 1; ++k) {
            c = nodes_[c].nextSibling;
        }
        return c >= 0 ? &nodes_[c] : nullptr;
    }

  private:
    /// Adds a node as the last item of an open list.
    template <typename OpenList>
    int add(OpenList& parent, Node::Kind kind, int begin, int length) {
        nodes_.emplace_back();
        Node& node = nodes_.back();
        node.kind = kind;
        node.begin = begin;
        node.length = length;
        const int index = static_cast<int>(nodes_.size()) - 1;
        if (parent.last < 0) {
            nodes_[static_cast<size_t>(parent.list)].firstChild = index;
        } else {
            nodes_[static_cast<size_t>(parent.last)].nextSibling = index;
        }
        parent.last = index;
        return index;
    }

    const QByteArray& bytes_;
    const char* data_;
    QTextCodec* codec_ = windows1251();
    std::vector<Node>& nodes_;
    bool wholeFile_;
};

/// A number of the file: exactly as QString::toDouble reads it (the C locale), taking the
/// usual plain decimals ("-12.5") by a short way that gives the same double.
bool parseNumber(const char* bytes, int length, double& value) {
    int i = 0;
    const bool negative = length > 0 && bytes[0] == '-';
    i += negative ? 1 : 0;
    quint64 mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false, simple = i < length;
    for (; i < length && simple; ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + static_cast<quint64>(c - '0');
            ++digits;
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point && digits > 0 && i + 1 < length) {
            point = true;
        } else {
            simple = false;
        }
    }
    // Up to 15 digits the mantissa and the power of ten are exact doubles, and their quotient
    // is rounded once: the same double as any correct conversion gives.
    if (simple && digits <= 15 && (!point || decimals > 0)) {
        static const double powers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        value = static_cast<double>(mantissa) / powers[decimals];
        value = negative ? -value : value;
        return true;
    }
    bool ok = false;
    value = QString::fromLatin1(bytes, length).toDouble(&ok);
    return ok;
}

/// Gives a field record of `sheet` its value when P-CAD computes it from the file (the sheet
/// number, the number of sheets, the sheet name); false for other fields.
bool setComputedValue(Text& text, const Sheet& sheet, const QString& sheetCount) {
    if (text.field.compare(QLatin1String("Sheet Number"), Qt::CaseInsensitive) == 0) {
        text.text = QString::number(sheet.number);
    } else if (text.field.compare(QLatin1String("Number Of Sheets"), Qt::CaseInsensitive) == 0) {
        text.text = sheetCount;
    } else if (text.field.compare(QLatin1String("Sheet Name"), Qt::CaseInsensitive) == 0) {
        text.text = sheet.name;
    } else {
        return false;
    }
    return true;
}

/// Converts the parsed tree into the model; records it cannot read become warnings.
class ModelBuilder {
  public:
    ModelBuilder(const Tree& tree, Schematic& schematic) : tree_(tree), out_(schematic) {}

    bool build(QString& error) {
        const std::vector<int> top = tree_.items(0);
        const Node* start = top.empty() ? nullptr : &tree_.node(top[0]);
        const Node* name = top.size() < 2 ? nullptr : &tree_.node(top[1]);
        if (!start || start->kind != Node::Word ||
            (!tree_.is(*start, "accel_ascii") && !tree_.is(*start, "pcad_ascii"))) {
            error = QStringLiteral("does not begin with ACCEL_ASCII");
            return false;
        }
        if (name && name->kind == Node::String) {
            out_.fileName = tree_.text(*name);
        }
        const int header = tree_.child(0, "asciiheader");
        if (header < 0) {
            error = QStringLiteral("no asciiHeader");
            return false;
        }
        const int units = tree_.child(header, "fileunits");
        const Node* unit = units < 0 ? nullptr : tree_.argument(units, 0);
        if (unit && tree_.is(*unit, "mil")) {
            scale_ = 0.0254;
        } else if (unit && tree_.is(*unit, "in")) {
            scale_ = 25.4;
        } else if (!unit) {
            scale_ = 0.0254;  // P-CAD's default unit
        }
        out_.millimetresPerUnit = scale_;
        for (int library : tree_.children(0, "library")) {
            for (int style : tree_.children(library, "textstyledef")) {
                readStyle(style);
            }
        }
        const int design = tree_.child(0, "schematicdesign");
        if (design < 0) {
            error = QStringLiteral("no schematicDesign: not a schematic");
            return false;
        }
        const int designHeader = tree_.child(design, "schdesignheader");
        const int workspace = designHeader < 0 ? -1 : tree_.child(designHeader, "workspacesize");
        if (workspace >= 0) {
            dimension(workspace, 0, out_.workspaceWidth);
            dimension(workspace, 1, out_.workspaceHeight);
        }
        const int info = designHeader < 0 ? -1 : tree_.child(designHeader, "designinfo");
        if (info >= 0) {
            readFieldSets(info);
        }
        for (int sheet : tree_.children(design, "sheet")) {
            readSheet(sheet);
        }
        resolveFields();
        return true;
    }

    /// The records of a piece of a sheet (the file's units and styles being those of `file`);
    /// false when an item is not a line or text record (a field's value would come from the
    /// file's field sets; a sheet's own items, such as its number or page size, count only
    /// where the sheet holds them first).
    bool buildRecords(const Schematic& file, Sheet& sheet, QString& error) {
        for (int item = tree_.node(0).firstChild; item >= 0; item = tree_.node(item).nextSibling) {
            if (!tree_.hasKeyword(item, "line") && !tree_.hasKeyword(item, "text")) {
                error = QStringLiteral("an item other than a line or text record");
                return false;
            }
        }
        scale_ = file.millimetresPerUnit;
        out_.styles = file.styles;
        readRecords(0, sheet);
        return true;
    }

  private:
    void warn(int index, const QString& what) {
        if (out_.warnings.size() < 100) {
            out_.warnings.append(QStringLiteral("line %1: %2 left out")
                                     .arg(tree_.lineAt(tree_.node(index).begin))
                                     .arg(what));
        }
    }

    /// A number of the file in millimetres: bare in file units, or with "mm", "mil", "in".
    bool toMillimetres(const Node& word, double& value) const {
        const char* digits = tree_.data(word);
        int length = word.length;
        double unitScale = scale_;
        static const struct {
            const char* suffix;
            int length;
            double scale;
        } units[] = {{"mm", 2, 1.0}, {"mil", 3, 0.0254}, {"in", 2, 25.4}};
        for (const auto& unit : units) {
            if (length >= unit.length &&
                equalsIgnoringCase(digits + length - unit.length, unit.length, unit.suffix,
                                   unit.length)) {
                length -= unit.length;
                unitScale = unit.scale;
                break;
            }
        }
        double number = 0;
        if (!parseNumber(digits, length, number) || !std::isfinite(number) ||
            std::fabs(number) > 1e7) {
            return false;
        }
        value = number * unitScale;
        return true;
    }

    /// The i-th argument of a list as a dimension.
    bool dimension(int list, int i, double& value) const {
        const Node* arg = tree_.argument(list, i);
        return arg && arg->kind == Node::Word && toMillimetres(*arg, value);
    }

    /// A plain real (rotation in degrees).
    bool real(const Node* arg, double& value) const {
        value = 0;
        const bool ok =
            arg && arg->kind == Node::Word && parseNumber(tree_.data(*arg), arg->length, value);
        value = ok ? value : 0;
        return ok && std::isfinite(value);
    }

    bool point(int pt, double& x, double& y) const {
        return pt >= 0 && tree_.hasKeyword(pt, "pt") && dimension(pt, 0, x) && dimension(pt, 1, y);
    }

    void readStyle(int style) {
        const Node* name = tree_.argument(style, 0);
        if (!name || name->kind != Node::String) {
            warn(style, QStringLiteral("text style without a name"));
            return;
        }
        TextStyle result;
        result.name = tree_.text(*name);
        const int display = tree_.child(style, "textstyledisplayttype");
        const Node* flag = display < 0 ? nullptr : tree_.argument(display, 0);
        const bool trueType = flag && tree_.is(*flag, "true");
        for (int font : tree_.children(style, "font")) {
            const int type = tree_.child(font, "fonttype");
            const Node* typeWord = type < 0 ? nullptr : tree_.argument(type, 0);
            const bool isTrueType = typeWord && tree_.is(*typeWord, "truetype");
            const int height = tree_.child(font, "fontheight");
            double value = 0;
            if (height >= 0 && dimension(height, 0, value) && value > 0 &&
                (result.height == 0 || isTrueType == trueType)) {
                result.height = value;
            }
        }
        out_.styles.push_back(result);
    }

    double styleHeight(const QString& name) const {
        for (const TextStyle& style : out_.styles) {
            if (style.name == name) {
                return style.height;
            }
        }
        return 0;
    }

    void readSheet(int index) {
        Sheet sheet;
        const Node* name = tree_.argument(index, 0);
        if (name && name->kind == Node::String) {
            sheet.name = tree_.text(*name);
        }
        sheet.number = static_cast<int>(out_.sheets.size()) + 1;
        const int number = tree_.child(index, "sheetnum");
        const Node* numberWord = number < 0 ? nullptr : tree_.argument(number, 0);
        bool ok = false;
        const int value = numberWord ? tree_.bytes(*numberWord).toInt(&ok) : 0;
        if (ok) {
            sheet.number = value;
        }
        const int page = tree_.child(index, "pagesize");
        const Node* pageWord = page < 0 ? nullptr : tree_.argument(page, 0);
        if (pageWord && pageWord->kind == Node::Word) {
            sheet.pageSize = tree_.text(*pageWord);
        }
        const int region = tree_.child(index, "printregion");
        if (region >= 0) {
            const std::vector<int> points = tree_.children(region, "pt");
            sheet.hasPrintRegion = points.size() == 2 &&
                                   point(points[0], sheet.regionX1, sheet.regionY1) &&
                                   point(points[1], sheet.regionX2, sheet.regionY2);
        }
        const int setRef = tree_.child(index, "fieldsetref");
        const Node* setName = setRef < 0 ? nullptr : tree_.argument(setRef, 0);
        sheetFieldSets_.push_back(setName && setName->kind == Node::String
                                      ? tree_.text(*setName)
                                      : QStringLiteral("(Default)"));
        readRecords(index, sheet);
        out_.sheets.push_back(std::move(sheet));
    }

    /// The lines, texts and fields among the items of the list `index`.
    void readRecords(int index, Sheet& sheet) {
        for (int item = tree_.node(index).firstChild; item >= 0;
             item = tree_.node(item).nextSibling) {
            if (tree_.hasKeyword(item, "line")) {
                readLine(item, sheet);
            } else if (tree_.hasKeyword(item, "text")) {
                readText(item, sheet, false);
            } else if (tree_.hasKeyword(item, "field")) {
                readText(item, sheet, true);
            }
        }
    }

    /// The field values of every field set, by set name: "(Default)" and the like.
    void readFieldSets(int info) {
        for (int set : tree_.children(info, "fieldset")) {
            const Node* setName = tree_.argument(set, 0);
            if (!setName || setName->kind != Node::String) {
                warn(set, QStringLiteral("field set without a name"));
                continue;
            }
            std::vector<std::pair<QString, QString>>& values = fieldSets_[tree_.text(*setName)];
            for (int def : tree_.children(set, "fielddef")) {
                const Node* name = tree_.argument(def, 0);
                const Node* value = tree_.argument(def, 1);
                if (name && name->kind == Node::String && value && value->kind == Node::String) {
                    values.emplace_back(tree_.text(*name), tree_.text(*value));
                }
            }
        }
    }

    /// Gives every field record its value: P-CAD's computed sheet fields from the file, the
    /// others from the field set its sheet names (first definition of a name wins).
    void resolveFields() {
        const QString sheetCount = QString::number(out_.sheets.size());
        for (size_t s = 0; s < out_.sheets.size(); ++s) {
            Sheet& sheet = out_.sheets[s];
            const auto set = fieldSets_.find(sheetFieldSets_[s]);
            for (Text& text : sheet.texts) {
                if (text.field.isEmpty() || setComputedValue(text, sheet, sheetCount)) {
                    continue;
                }
                if (set != fieldSets_.end()) {
                    for (const auto& value : set->second) {
                        if (value.first.compare(text.field, Qt::CaseInsensitive) == 0) {
                            text.text = value.second;
                            break;
                        }
                    }
                }
            }
        }
    }

    void readLine(int item, Sheet& sheet) {
        // One pass over its items: the points, and the first width.
        int points[2] = {-1, -1};
        int count = 0, width = -1;
        for (int c = tree_.node(item).firstChild; c >= 0; c = tree_.node(c).nextSibling) {
            if (tree_.hasKeyword(c, "pt")) {
                if (count < 2)
                    points[count] = c;
                ++count;
            } else if (width < 0 && tree_.hasKeyword(c, "width")) {
                width = c;
            }
        }
        Line line;
        if (count != 2 || !point(points[0], line.x1, line.y1) ||
            !point(points[1], line.x2, line.y2)) {
            warn(item, QStringLiteral("line without two points"));
            return;
        }
        if (width >= 0 && (!dimension(width, 0, line.width) || line.width < 0)) {
            line.width = 0;
        }
        sheet.lines.push_back(line);
    }

    /// A text record, or a field record (`(field "NAME" (pt X Y) ...)`), whose value
    /// resolveFields() fills in once every sheet is read.
    void readText(int item, Sheet& sheet, bool field) {
        // One pass over its items: the first of each kind.
        int at = -1, style = -1, justify = -1, rotation = -1, flipped = -1;
        for (int c = tree_.node(item).firstChild; c >= 0; c = tree_.node(c).nextSibling) {
            const Node& list = tree_.node(c);
            if (list.kind != Node::List || list.firstChild < 0)
                continue;
            const Node& key = tree_.node(list.firstChild);
            if (key.kind != Node::Word)
                continue;
            // Keywords of different lengths: the length picks the one to compare.
            int* slot = nullptr;
            switch (key.length) {
                case 2:
                    slot = tree_.is(key, "pt") ? &at : nullptr;
                    break;
                case 12:
                    slot = tree_.is(key, "textstyleref") ? &style : nullptr;
                    break;
                case 7:
                    slot = tree_.is(key, "justify") ? &justify : nullptr;
                    break;
                case 8:
                    slot = tree_.is(key, "rotation") ? &rotation : nullptr;
                    break;
                case 9:
                    slot = tree_.is(key, "isflipped") ? &flipped : nullptr;
                    break;
                default:
                    break;
            }
            if (slot && *slot < 0)
                *slot = c;
        }
        Text text;
        const Node* value = tree_.argument(item, field ? 0 : 1);
        if (!point(at, text.x, text.y) || !value || value->kind != Node::String ||
            (field && value->length == 0)) {
            warn(item, field ? QStringLiteral("field without a name or a point")
                             : QStringLiteral("text without a point or a string"));
            return;
        }
        (field ? text.field : text.text) = tree_.text(*value);
        const Node* styleName = style < 0 ? nullptr : tree_.argument(style, 0);
        if (styleName && styleName->kind == Node::String) {
            // Texts mostly share a style: the last one's name and height are kept.
            const bool same =
                haveLastStyle_ && !styleName->escaped &&
                lastStyleBytes_.size() == styleName->length &&
                std::equal(lastStyleBytes_.constData(),
                           lastStyleBytes_.constData() + styleName->length, tree_.data(*styleName));
            const QByteArray name = same ? QByteArray() : tree_.bytes(*styleName);
            if (!same) {
                haveLastStyle_ = true;
                lastStyleBytes_ = QByteArray(name.constData(), name.size());
                lastStyle_ = tree_.text(*styleName);
                lastHeight_ = styleHeight(lastStyle_);
            }
            text.style = lastStyle_;
            text.height = lastHeight_;
        }
        const Node* justifyWord = justify < 0 ? nullptr : tree_.argument(justify, 0);
        static const struct {
            const char* lower;
            QString word;
        } justifications[] = {{"lowerleft", QStringLiteral("LowerLeft")},
                              {"lowercenter", QStringLiteral("LowerCenter")},
                              {"lowerright", QStringLiteral("LowerRight")},
                              {"left", QStringLiteral("Left")},
                              {"center", QStringLiteral("Center")},
                              {"right", QStringLiteral("Right")},
                              {"upperleft", QStringLiteral("UpperLeft")},
                              {"uppercenter", QStringLiteral("UpperCenter")},
                              {"upperright", QStringLiteral("UpperRight")}};
        for (const auto& justification : justifications) {
            if (justifyWord && tree_.is(*justifyWord, justification.lower,
                                        static_cast<int>(qstrlen(justification.lower)))) {
                text.justify = justification.word;
                break;
            }
        }
        if (rotation >= 0 && !real(tree_.argument(rotation, 0), text.rotation)) {
            text.rotation = 0;
        }
        text.rotation = std::fmod(text.rotation, 360.0);
        const Node* flag = flipped < 0 ? nullptr : tree_.argument(flipped, 0);
        text.flipped = flag && tree_.is(*flag, "true");
        sheet.texts.push_back(std::move(text));
    }

    const Tree& tree_;
    Schematic& out_;
    bool haveLastStyle_ = false;
    QByteArray lastStyleBytes_;
    QString lastStyle_;
    double lastHeight_ = 0;
    double scale_ = 1.0;  // millimetres per file unit
    /// The values of each field set, by name, in file order.
    std::map<QString, std::vector<std::pair<QString, QString>>> fieldSets_;
    /// The field set each sheet names, by the sheet's place in out_.sheets.
    std::vector<QString> sheetFieldSets_;
};

}  // namespace

/// The reader's working memory: the node table of the last file.
struct SchematicReader::Memory {
    std::vector<Node> nodes;
};

SchematicReader::SchematicReader() : memory_(std::make_unique<Memory>()) {}

SchematicReader::~SchematicReader() = default;

bool SchematicReader::read(const QByteArray& bytes, Schematic& schematic, QString& error) {
    schematic = Schematic();
    // Cheap test first, so that large files of other kinds are not parsed at all.
    const QByteArray start = bytes.left(64).trimmed();
    if (!start.toUpper().startsWith("ACCEL_ASCII") && !start.toUpper().startsWith("PCAD_ASCII")) {
        error = QStringLiteral("does not begin with ACCEL_ASCII");
        return false;
    }
    Tree tree(bytes, memory_->nodes);
    if (!tree.parse(error)) {
        return false;
    }
    ModelBuilder builder(tree, schematic);
    if (!builder.build(error)) {
        schematic = Schematic();
        return false;
    }
    return true;
}

bool SchematicReader::readRecords(const QByteArray& bytes, const Schematic& file, Sheet& sheet,
                                  QString& error) {
    Tree tree(bytes, memory_->nodes, false);
    if (!tree.parse(error)) {
        return false;
    }
    Schematic context;
    ModelBuilder builder(tree, context);
    return builder.buildRecords(file, sheet, error);
}

void setComputedFields(Schematic& schematic) {
    const QString sheetCount = QString::number(schematic.sheets.size());
    for (Sheet& sheet : schematic.sheets) {
        for (Text& text : sheet.texts) {
            if (!text.field.isEmpty())
                setComputedValue(text, sheet, sheetCount);
        }
    }
}

bool readSchematic(const QByteArray& bytes, Schematic& schematic, QString& error) {
    SchematicReader reader;
    return reader.read(bytes, schematic, error);
}

}  // namespace pcad

}  // namespace bom2eskd
