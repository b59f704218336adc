/*
 * Parses a P-CAD ASCII schematic into the Schematic model in two stages: Tree turns the decoded
 * text into a flat table of nodes, then ModelBuilder walks that table and fills the model, with
 * dimensions in millimetres. readSchematic() runs the two in turn and stops at the first error.
 * Within the builder the order matters: file units before dimensions, text styles before the
 * sheets whose texts look up their heights, field values last, once the sheets are counted. Broken
 * syntax or a missing main section fails the whole read, whereas a single unreadable style, line,
 * text or field is left out with a warning.
 */
#include "sheets/pcad_reader.h"

#include <QTextCodec>

#include <cmath>
#include <map>
#include <utility>

namespace bom2eskd {

namespace pcad {
namespace {

/// One node of the parsed file: a parenthesised list, a bare word or a quoted string.
struct Node {
    enum Kind { List, Word, String };
    Kind kind = List;
    QString text;  // words and strings
    // Counted from 1: the line of the opening parenthesis, of the word or of the opening quote.
    // Error messages and warnings quote it.
    int line = 0;
    // Lists: their items as a chain of indices into the node table (-1 ends it), so that a
    // node costs no allocation of its own.
    int firstChild = -1, lastChild = -1, nextSibling = -1;
};

/// The file as a flat node table (no recursion anywhere: any nesting depth is safe);
/// node 0 holds the top-level items.
class Tree {
  public:
    // Splits the text in one pass, `i` standing at the next unread character and each branch
    // moving it on. On false, `error` names the line and the table holds just the nodes read so
    // far.
    bool parse(const QString& text, QString& error) {
        nodes_.assign(1, Node());
        // A guess of one node per eight characters, to spare most reallocations; the table still
        // grows when a file is denser.
        nodes_.reserve(static_cast<size_t>(text.size() / 8) + 1);
        // The lists not yet closed, innermost last, with the root at the bottom. For "(a (b))" it
        // goes {0}, {0,1}, {0,1,3} and back to {0}, since the word "a" takes index 2.
        std::vector<int> open{0};
        int line = 1;
        const int n = text.size();
        int i = 0;
        while (i < n) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\n')) {
                ++line;
                ++i;
            } else if (c.isSpace()) {
                ++i;
            } else if (c == QLatin1Char('(')) {
                open.push_back(add(open.back(), Node::List, QString(), line));
                ++i;
            } else if (c == QLatin1Char(')')) {
                // With just the root left there is no list to close. Popping it would empty the
                // stack, and the next open.back() would be undefined.
                if (open.size() == 1) {
                    error = QStringLiteral("unbalanced ')' in line %1").arg(line);
                    return false;
                }
                open.pop_back();
                ++i;
            } else if (c == QLatin1Char('"')) {
                // The file name right after the first keyword is the one raw string.
                const bool raw = open.size() == 1 && nodes_[0].firstChild >= 0 &&
                                 nodes_[0].firstChild == nodes_[0].lastChild;
                QString value;
                // A raw string keeps its backslashes, so a folder path that ends in one still
                // closes at the quote after it. Read with escapes, that quote would count as part
                // of the text.
                const int close = readString(text, i, raw, value);
                if (close < 0) {
                    error = QStringLiteral("unclosed string in line %1").arg(line);
                    return false;
                }
                add(open.back(), Node::String, value, line);
                // The node was added with the line its string opens on; the line ends inside the
                // string are counted afterwards so that later nodes keep correct line numbers.
                line += value.count(QLatin1Char('\n'));
                i = close + 1;
            } else {
                // The branches above took blanks, parentheses and quotes, so the character at `i`
                // belongs to the word and the scan moves on by at least one. A quote ends a word
                // too: abc"d" gives a word and a string.
                int end = i;
                while (end < n && !text.at(end).isSpace() && text.at(end) != QLatin1Char('(') &&
                       text.at(end) != QLatin1Char(')') && text.at(end) != QLatin1Char('"')) {
                    ++end;
                }
                add(open.back(), Node::Word, text.mid(i, end - i), line);
                i = end;
            }
        }
        if (open.size() > 1) {
            // The innermost unclosed list is the one reported, which may lie well below the
            // parenthesis that really lacks its partner.
            error = QStringLiteral("'(' of line %1 is never closed").arg(nodes_[open.back()].line);
            return false;
        }
        return true;
    }

    const Node& node(int index) const { return nodes_[index]; }

    /// Whether `index` is a list whose first item is the word `key` (lower case; the file's
    /// case does not matter).
    bool hasKeyword(int index, const char* key) const {
        const Node& list = nodes_[index];
        // The index must be a valid node. Words, strings and empty lists have no keyword, so
        // callers can test any item without checking its kind first.
        if (list.kind != Node::List || list.firstChild < 0) {
            return false;
        }
        const Node& first = nodes_[list.firstChild];
        return first.kind == Node::Word &&
               first.text.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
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
    int child(int index, const char* key) const {
        for (int c = nodes_[index].firstChild; c >= 0; c = nodes_[c].nextSibling) {
            if (hasKeyword(c, key)) {
                return c;
            }
        }
        return -1;
    }

    /// All child lists of `index` with the keyword (lower case).
    std::vector<int> children(int index, const char* key) const {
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
        // The chain starts at the keyword, hence one step more than `i`. In (pt 10 20), argument 0
        // is 10 after one step and argument 1 is 20 after two; argument 2 runs off the end and
        // gives nullptr.
        int c = nodes_[index].firstChild;
        for (int k = 0; c >= 0 && k < i + 1; ++k) {
            c = nodes_[c].nextSibling;
        }
        return c >= 0 ? &nodes_[c] : nullptr;
    }

  private:
    /// Reads the string whose opening quote is at `open` into `value`; returns the index of
    /// its closing quote, or -1. Unless `raw`, `\\` stands for a backslash and `\"` for a double
    /// quote, as P-CAD writes them; any other backslash is kept as written.
    static int readString(const QString& text, int open, bool raw, QString& value) {
        const int n = text.size();
        int from = open + 1;  // start of the part not yet copied into `value`
        for (int k = from; k < n; ++k) {
            const QChar ch = text.at(k);
            if (ch == QLatin1Char('"')) {
                value.append(text.constData() + from, k - from);
                return k;
            }
            // For a\"b the first part copied is a; `from` then stands on the escaped quote, and
            // the loop's own step passes it, so it does not close the string. The next copy takes
            // "b with its quote, giving a"b. In C:\dir the backslash precedes neither special
            // character and stays.
            if (!raw && ch == QLatin1Char('\\') && k + 1 < n &&
                (text.at(k + 1) == QLatin1Char('\\') || text.at(k + 1) == QLatin1Char('"'))) {
                value.append(text.constData() + from, k - from);
                from = ++k;  // the escaped character starts the next part
            }
        }
        return -1;
    }

    int add(int parent, Node::Kind kind, const QString& text, int line) {
        // The new node goes in before any reference is taken, because growing the vector may move
        // every node and leave an earlier reference dangling.
        nodes_.emplace_back();
        Node& node = nodes_.back();
        node.kind = kind;
        node.text = text;
        node.line = line;
        const int index = static_cast<int>(nodes_.size()) - 1;
        Node& list = nodes_[parent];
        // Keeping the last child makes appending constant-time and preserves file order, which
        // argument() and the first-match lookups depend on.
        if (list.lastChild < 0) {
            list.firstChild = index;
        } else {
            nodes_[list.lastChild].nextSibling = index;
        }
        list.lastChild = index;
        return index;
    }

    std::vector<Node> nodes_;
};

/// Converts the parsed tree into the model; records it cannot read become warnings.
class ModelBuilder {
  public:
    // Both objects are borrowed, so they must outlive the builder. The tree must also stay
    // unchanged, since the node pointers used here point into its table.
    ModelBuilder(const Tree& tree, Schematic& schematic) : tree_(tree), out_(schematic) {}

    // False means the start word, the header or the design is missing, and by then the model may
    // be partly filled; readSchematic() clears it. Damaged records inside the design do not make
    // it fail.
    bool build(QString& error) {
        const std::vector<int> top = tree_.items(0);
        const Node* start = top.empty() ? nullptr : &tree_.node(top[0]);
        const Node* name = top.size() < 2 ? nullptr : &tree_.node(top[1]);
        if (!start || start->kind != Node::Word ||
            (start->text.compare(QLatin1String("ACCEL_ASCII"), Qt::CaseInsensitive) != 0 &&
             start->text.compare(QLatin1String("PCAD_ASCII"), Qt::CaseInsensitive) != 0)) {
            error = QStringLiteral("does not begin with ACCEL_ASCII");
            return false;
        }
        if (name && name->kind == Node::String) {
            out_.fileName = name->text;
        }
        const int header = tree_.child(0, "asciiheader");
        if (header < 0) {
            error = QStringLiteral("no asciiHeader");
            return false;
        }
        const int units = tree_.child(header, "fileunits");
        const Node* unit = units < 0 ? nullptr : tree_.argument(units, 0);
        // A file in mm matches neither test and keeps the initial scale of 1.0. In a mil file a
        // bare 1000 becomes 25.4 mm.
        if (unit && unit->text.compare(QLatin1String("mil"), Qt::CaseInsensitive) == 0) {
            scale_ = 0.0254;
        } else if (unit && unit->text.compare(QLatin1String("in"), Qt::CaseInsensitive) == 0) {
            scale_ = 25.4;
        } else if (!unit) {
            scale_ = 0.0254;  // P-CAD's default unit
        }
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
        // A missing parent is passed on as -1 rather than searched, because child() indexes the
        // node table without a check.
        const int workspace = designHeader < 0 ? -1 : tree_.child(designHeader, "workspacesize");
        if (workspace >= 0) {
            // The results are ignored on purpose of leniency: an unreadable size leaves the
            // model's own value, as toMillimetres() writes nothing on failure.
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

  private:
    void warn(int index, const QString& what) {
        // Caps the list at 100 so that a badly damaged file cannot flood it. Records after that
        // are still left out, but without a message.
        if (out_.warnings.size() < 100) {
            out_.warnings.append(
                QStringLiteral("line %1: %2 left out").arg(tree_.node(index).line).arg(what));
        }
    }

    /// A number of the file in millimetres: bare in file units, or with "mm", "mil", "in".
    bool toMillimetres(const QString& word, double& value) const {
        QString digits = word;
        double unitScale = scale_;
        static const struct {
            const char* suffix;
            double scale;
        } units[] = {{"mm", 1.0}, {"mil", 0.0254}, {"in", 25.4}};
        // A suffix on the number overrides the file's unit: 100mil gives 100 * 0.0254 = 2.54 mm
        // even in a file whose unit is mm.
        for (const auto& unit : units) {
            if (digits.endsWith(QLatin1String(unit.suffix), Qt::CaseInsensitive)) {
                digits.chop(static_cast<int>(qstrlen(unit.suffix)));
                unitScale = unit.scale;
                break;
            }
        }
        bool ok = false;
        const double number = digits.toDouble(&ok);
        if (!ok || !std::isfinite(number) || std::fabs(number) > 1e7) {
            return false;
        }
        value = number * unitScale;
        return true;
    }

    /// The i-th argument of a list as a dimension.
    bool dimension(int list, int i, double& value) const {
        const Node* arg = tree_.argument(list, i);
        return arg && arg->kind == Node::Word && toMillimetres(arg->text, value);
    }

    /// A plain real (rotation in degrees).
    static bool real(const Node* arg, double& value) {
        bool ok = false;
        // `value` is overwritten even when the result is false, and may then be infinite or not a
        // number, so the caller has to reset it.
        value = arg && arg->kind == Node::Word ? arg->text.toDouble(&ok) : 0;
        return ok && std::isfinite(value);
    }

    bool point(int pt, double& x, double& y) const {
        // Accepts the -1 that child() returns for a missing point. On false, `x` may already be
        // set, so both coordinates must be discarded.
        return pt >= 0 && tree_.hasKeyword(pt, "pt") && dimension(pt, 0, x) && dimension(pt, 1, y);
    }

    void readStyle(int style) {
        const Node* name = tree_.argument(style, 0);
        if (!name || name->kind != Node::String) {
            warn(style, QStringLiteral("text style without a name"));
            return;
        }
        TextStyle result;
        result.name = name->text;
        const int display = tree_.child(style, "textstyledisplayttype");
        const Node* flag = display < 0 ? nullptr : tree_.argument(display, 0);
        const bool trueType =
            flag && flag->text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        for (int font : tree_.children(style, "font")) {
            const int type = tree_.child(font, "fonttype");
            const Node* typeWord = type < 0 ? nullptr : tree_.argument(type, 0);
            const bool isTrueType = typeWord && typeWord->text.compare(QLatin1String("TrueType"),
                                                                       Qt::CaseInsensitive) == 0;
            const int height = tree_.child(font, "fontheight");
            double value = 0;
            // The first usable height is taken whatever its font, then replaced by that of a font
            // whose kind matches the style's display type. With TrueType shown, a stroke font of 3
            // mm followed by a TrueType one of 2.5 mm gives 2.5; in the opposite order 2.5 is
            // taken first and the 3 is refused.
            if (height >= 0 && dimension(height, 0, value) && value > 0 &&
                (result.height == 0 || isTrueType == trueType)) {
                result.height = value;
            }
        }
        out_.styles.push_back(result);
    }

    // Names are compared exactly, case included, and the first style of a name wins. 0 means that
    // the style is unknown or has no usable height.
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
            sheet.name = name->text;
        }
        // The sheet's place in the file, counted from 1, serves until a readable sheetNum replaces
        // it: a third sheet without one is number 3.
        sheet.number = static_cast<int>(out_.sheets.size()) + 1;
        const int number = tree_.child(index, "sheetnum");
        const Node* numberWord = number < 0 ? nullptr : tree_.argument(number, 0);
        bool ok = false;
        const int value = numberWord ? numberWord->text.toInt(&ok) : 0;
        if (ok) {
            sheet.number = value;
        }
        const int page = tree_.child(index, "pagesize");
        const Node* pageWord = page < 0 ? nullptr : tree_.argument(page, 0);
        if (pageWord && pageWord->kind == Node::Word) {
            sheet.pageSize = pageWord->text;
        }
        const int region = tree_.child(index, "printregion");
        if (region >= 0) {
            const std::vector<int> points = tree_.children(region, "pt");
            // Exactly two readable points make a region. When the second fails, the first corner
            // is already stored, so the flag must be tested before the coordinates are used.
            sheet.hasPrintRegion = points.size() == 2 &&
                                   point(points[0], sheet.regionX1, sheet.regionY1) &&
                                   point(points[1], sheet.regionX2, sheet.regionY2);
        }
        const int setRef = tree_.child(index, "fieldsetref");
        const Node* setName = setRef < 0 ? nullptr : tree_.argument(setRef, 0);
        // One entry per sheet, pushed on every call just as the sheet itself is below;
        // resolveFields() pairs the two vectors by index. A sheet that names no set uses
        // "(Default)".
        sheetFieldSets_.push_back(
            setName && setName->kind == Node::String ? setName->text : QStringLiteral("(Default)"));
        // The keyword and the sheet's name come through this loop too and match nothing, as they
        // are not lists. Other kinds of record are skipped without a warning.
        for (int item : tree_.items(index)) {
            if (tree_.hasKeyword(item, "line")) {
                readLine(item, sheet);
            } else if (tree_.hasKeyword(item, "text")) {
                readText(item, sheet, false);
            } else if (tree_.hasKeyword(item, "field")) {
                readText(item, sheet, true);
            }
        }
        out_.sheets.push_back(sheet);
    }

    /// The field values of every field set, by set name: "(Default)" and the like.
    void readFieldSets(int info) {
        for (int set : tree_.children(info, "fieldset")) {
            const Node* setName = tree_.argument(set, 0);
            if (!setName || setName->kind != Node::String) {
                warn(set, QStringLiteral("field set without a name"));
                continue;
            }
            // A set that appears twice under one name shares one entry: the later definitions are
            // appended, so the earlier ones still win in resolveFields().
            std::vector<std::pair<QString, QString>>& values = fieldSets_[setName->text];
            for (int def : tree_.children(set, "fielddef")) {
                const Node* name = tree_.argument(def, 0);
                const Node* value = tree_.argument(def, 1);
                if (name && name->kind == Node::String && value && value->kind == Node::String) {
                    values.emplace_back(name->text, value->text);
                }
            }
        }
    }

    /// Gives every field record its value: P-CAD's computed sheet fields from the file, the
    /// others from the field set its sheet names (first definition of a name wins).
    void resolveFields() {
        // Counts the sheets read, not the highest sheet number, so sheets numbered 1 and 5 give
        // "2".
        const QString sheetCount = QString::number(out_.sheets.size());
        for (size_t s = 0; s < out_.sheets.size(); ++s) {
            Sheet& sheet = out_.sheets[s];
            // Set names must match exactly, whereas the field names below are compared without
            // case. A sheet naming an unknown set still gets its computed fields.
            const auto set = fieldSets_.find(sheetFieldSets_[s]);
            for (Text& text : sheet.texts) {
                // An empty field name marks a plain text record, which already has its string.
                // readText() refuses field records with an empty name, so the two cannot be
                // confused.
                if (text.field.isEmpty()) {
                    continue;
                }
                // The computed names are tested before the field set, so a definition called
                // "Sheet Number" in the file has no effect.
                if (text.field.compare(QLatin1String("Sheet Number"), Qt::CaseInsensitive) == 0) {
                    text.text = QString::number(sheet.number);
                } else if (text.field.compare(QLatin1String("Number Of Sheets"),
                                              Qt::CaseInsensitive) == 0) {
                    text.text = sheetCount;
                } else if (text.field.compare(QLatin1String("Sheet Name"), Qt::CaseInsensitive) ==
                           0) {
                    text.text = sheet.name;
                } else if (set != fieldSets_.end()) {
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
        const std::vector<int> points = tree_.children(item, "pt");
        Line line;
        if (points.size() != 2 || !point(points[0], line.x1, line.y1) ||
            !point(points[1], line.x2, line.y2)) {
            warn(item, QStringLiteral("line without two points"));
            return;
        }
        const int width = tree_.child(item, "width");
        // A negative or unreadable width becomes 0 and the line is kept; without both end points
        // there would be nothing to draw, so that case drops the record.
        if (width >= 0 && (!dimension(width, 0, line.width) || line.width < 0)) {
            line.width = 0;
        }
        sheet.lines.push_back(line);
    }

    /// A text record, or a field record (`(field "NAME" (pt X Y) ...)`), whose value
    /// resolveFields() fills in once every sheet is read.
    void readText(int item, Sheet& sheet, bool field) {
        Text text;
        // In a text record the point comes first and the string second, (text (pt X Y) "..."), so
        // the string is argument 1; in a field record the name is argument 0.
        const Node* value = tree_.argument(item, field ? 0 : 1);
        // An empty string is accepted for a text but not as a field's name.
        if (!point(tree_.child(item, "pt"), text.x, text.y) || !value ||
            value->kind != Node::String || (field && value->text.isEmpty())) {
            warn(item, field ? QStringLiteral("field without a name or a point")
                             : QStringLiteral("text without a point or a string"));
            return;
        }
        (field ? text.field : text.text) = value->text;
        const int style = tree_.child(item, "textstyleref");
        const Node* styleName = style < 0 ? nullptr : tree_.argument(style, 0);
        if (styleName && styleName->kind == Node::String) {
            text.style = styleName->text;
            // Looked up now rather than later, so the styles must have been read already; an
            // undefined style gives height 0.
            text.height = styleHeight(text.style);
        }
        const int justify = tree_.child(item, "justify");
        const Node* justifyWord = justify < 0 ? nullptr : tree_.argument(justify, 0);
        static const QStringList justifications = {
            QStringLiteral("LowerLeft"),  QStringLiteral("LowerCenter"),
            QStringLiteral("LowerRight"), QStringLiteral("Left"),
            QStringLiteral("Center"),     QStringLiteral("Right"),
            QStringLiteral("UpperLeft"),  QStringLiteral("UpperCenter"),
            QStringLiteral("UpperRight")};
        // Stores the spelling of this table, not the file's, so that "lowerright" becomes
        // "LowerRight" and can be compared exactly. An unknown word leaves the model's default.
        for (const QString& word : justifications) {
            if (justifyWord && justifyWord->text.compare(word, Qt::CaseInsensitive) == 0) {
                text.justify = word;
            }
        }
        const int rotation = tree_.child(item, "rotation");
        // real() may have left a value that is not finite in the angle, so a failed read is set
        // back to 0 before fmod() sees it.
        if (rotation >= 0 && !real(tree_.argument(rotation, 0), text.rotation)) {
            text.rotation = 0;
        }
        // fmod() keeps the sign: 450 becomes 90, but -90 stays -90 and is not turned into 270.
        text.rotation = std::fmod(text.rotation, 360.0);
        const int flipped = tree_.child(item, "isflipped");
        const Node* flag = flipped < 0 ? nullptr : tree_.argument(flipped, 0);
        text.flipped = flag && flag->text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        sheet.texts.push_back(text);
    }

    const Tree& tree_;
    Schematic& out_;
    double scale_ = 1.0;  // millimetres per file unit
    /// The values of each field set, by name, in file order.
    std::map<QString, std::vector<std::pair<QString, QString>>> fieldSets_;
    /// The field set each sheet names, by the sheet's place in out_.sheets.
    std::vector<QString> sheetFieldSets_;
};

}  // namespace

// `error` is set when the result is false. The model is reset at the start and again if the
// builder fails, so neither old contents nor a partly read file reach the caller.
bool readSchematic(const QByteArray& bytes, Schematic& schematic, QString& error) {
    schematic = Schematic();
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    if (!codec) {
        error = QStringLiteral("no Windows-1251 codec");
        return false;
    }
    // Cheap test first, so that large files of other kinds are not parsed at all.
    const QByteArray start = bytes.left(64).trimmed();
    // A prefix test, regardless of case, on the first 64 bytes with the blanks around them
    // removed. It is looser than the builder's: a first word that merely begins with ACCEL_ASCII
    // passes here and is refused by build().
    if (!start.toUpper().startsWith("ACCEL_ASCII") && !start.toUpper().startsWith("PCAD_ASCII")) {
        error = QStringLiteral("does not begin with ACCEL_ASCII");
        return false;
    }
    Tree tree;
    if (!tree.parse(codec->toUnicode(bytes), error)) {
        return false;
    }
    ModelBuilder builder(tree, schematic);
    if (!builder.build(error)) {
        // The file name, styles and warnings may be filled in before the builder finds that there
        // is no schematicDesign.
        schematic = Schematic();
        return false;
    }
    return true;
}

}  // namespace pcad

}  // namespace bom2eskd
