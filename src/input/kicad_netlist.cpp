/*
 * Reads a KiCad netlist, in XML or as an s-expression, into elements of the documents.
 * readNetlist() picks a parser by the first character; both parsers walk the bytes through a
 * Scanner and build the same kind of Node tree, so the code that collects title block and
 * components needs no knowledge of the syntax. componentTexts() then works out a component's texts
 * from a field mapping or one of two field conventions, and windows1251Text() fits them to the
 * documents' encoding. readKicadNetlist() runs these steps in order: a syntax error gives up the
 * whole file, a bad reference drops its component alone. Parser methods return false on failure
 * and leave place and message in a shared NetlistError.
 */
#include "input/kicad_netlist.h"

#include <QHash>
#include <QRegularExpression>

#include <cstring>
#include <memory>

#include "base/cp1251_codec.h"
#include "base/run_log.h"
#include "input/title_block_file.h"

namespace bom2eskd {
namespace input {

namespace {

// The Russian literals are UTF-8 bytes, which a Latin-1 conversion would garble.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// ---------------------------------------------------------------------------------------------
// The tree both syntaxes are read into: an element (XML) or a list (s-expression) is a node with
// a name; XML attributes and a list's one-string sublists are both read as attributes, text and
// a list's strings as the node's text.

struct Node {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    QString text;
    std::vector<std::unique_ptr<Node>> children;
    // Where the node opens, at its '<' or '(', counted from 1. Log lines about a component name
    // this place.
    int line = 0;
    int column = 0;

    /// The attribute's value; for an s-expression also the text of the first child so named.
    QString attribute(const char* key) const {
        // This lookup hides the difference between the syntaxes: ref="R1" of XML stands in
        // `attributes`, while (ref "R1") of an s-expression is a child whose text is the value.
        // Attributes go first, and an XML child element of that name answers as well when there is
        // no such attribute.
        const QLatin1String wanted(key);
        for (const auto& attribute : attributes) {
            if (attribute.first == wanted)
                return attribute.second;
        }
        for (const auto& child : children) {
            if (child->name == wanted)
                return child->text;
        }
        return QString();
    }
    /// The first child of that name, or null.
    const Node* child(const char* name) const {
        const QLatin1String wanted(name);
        for (const auto& child : children) {
            if (child->name == wanted)
                return child.get();
        }
        return nullptr;
    }
};

/// Deeper nesting than KiCad ever writes (it nests about seven deep) is refused.
constexpr int kMaxDepth = 64;

/// Walks the bytes keeping line and column (in characters: UTF-8 continuation bytes do not
/// count), and keeps the tree of what the documents need: the root's `design` and `components`.
class Scanner {
  public:
    // Keeps pointers into `bytes` and copies nothing, so the data must outlive the scanner. A
    // UTF-8 byte order mark is stepped over without counting, which leaves the first character at
    // column 1.
    explicit Scanner(const QByteArray& bytes)
        : at_(bytes.constData()), end_(bytes.constData() + bytes.size()) {
        if (end_ - at_ >= 3 && std::memcmp(at_, "\xEF\xBB\xBF", 3) == 0)
            at_ += 3;
    }

    bool atEnd() const { return at_ >= end_; }
    // Gives '\0' at the end, so a comparison with a wanted character simply fails there. A zero
    // byte in the file looks the same, which is why loops over free text ask atEnd() as well.
    char peek() const { return at_ < end_ ? *at_ : '\0'; }
    bool startsWith(const char* text) const {
        // The length is compared first, so that memcmp() does not read beyond the end of the
        // bytes.
        const size_t length = std::strlen(text);
        return static_cast<size_t>(end_ - at_) >= length && std::memcmp(at_, text, length) == 0;
    }
    // Does not test for the end: the caller must know that a byte is left. For "Ф", the bytes D0
    // A4, the first adds a column and the second, a continuation byte, does not.
    void advance() {
        const uchar byte = static_cast<uchar>(*at_++);
        if (byte == '\n') {
            ++line_;
            column_ = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column_;
        }
    }
    void advance(int count) {
        for (int i = 0; i < count; ++i)
            advance();
    }
    void skipBlanks() {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\r' || *at_ == '\n'))
            advance();
    }
    // The parsers remember this place, walk on and then decode the whole run in one call instead
    // of character by character. It points into the caller's bytes.
    const char* position() const { return at_; }
    int line() const { return line_; }
    int column() const { return column_; }

    /// Fails at the current place.
    bool fail(NetlistError& error, const QString& message) const {
        return failAt(error, line_, column_, message);
    }
    // Gives false in all cases, so that a caller can record the error and leave in one statement.
    // Being static, it takes a place remembered earlier, such as the start of an element that is
    // never closed.
    static bool failAt(NetlistError& error, int line, int column, const QString& message) {
        error.line = line;
        error.column = column;
        error.message = message;
        return false;
    }

  private:
    const char* at_;
    const char* end_;
    int line_ = 1;
    int column_ = 1;
};

/// Appends the text of UTF-8 bytes to `text` (only checks them without a text: what the
/// documents do not need is read past), or false for bytes that are not UTF-8 (a place to
/// report is then the caller's).
bool decodeUtf8(const char* begin, const char* end, QString* text, int& badOffset) {
    // Validated by hand: QString::fromUtf8() replaces bad bytes silently.
    const auto* p = reinterpret_cast<const uchar*>(begin);
    const auto* const e = reinterpret_cast<const uchar*>(end);
    // Stays true while no byte has the high bit set; the run can then be converted as Latin-1,
    // which gives the same text for ASCII.
    bool ascii = true;
    while (p < e) {
        const uchar b = *p;
        int extra = 0;
        uint min = 0;
        if (b < 0x80) {
            ++p;
            continue;
        }
        ascii = false;
        if ((b & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
        } else {
            badOffset = static_cast<int>(reinterpret_cast<const char*>(p) - begin);
            return false;
        }
        // The character needs its first byte and `extra` more. With two bytes left (e - p = 2) a
        // three-byte character (extra = 2) is cut off, hence "<=" and not "<". The loop below may
        // then read p[extra] without another test.
        if (e - p <= extra) {
            badOffset = static_cast<int>(reinterpret_cast<const char*>(p) - begin);
            return false;
        }
        // Keeps the value bits of the first byte: the mask is 0x1F, 0x0F or 0x07 for two, three or
        // four bytes. For D0 A4 this gives 0x10, and the next byte adds its six bits: 0x10 << 6 |
        // 0x24 = 0x424, the letter "Ф".
        uint code = b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            if ((p[k] & 0xC0) != 0x80) {
                badOffset = static_cast<int>(reinterpret_cast<const char*>(p) - begin);
                return false;
            }
            code = (code << 6) | (p[k] & 0x3F);
        }
        // `min` refuses a character written in more bytes than it needs: C0 AF would give 0x2F,
        // below the 0x80 where two-byte characters begin. Surrogate codes and codes above 0x10FFFF
        // are not characters in UTF-8.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            badOffset = static_cast<int>(reinterpret_cast<const char*>(p) - begin);
            return false;
        }
        p += extra + 1;
    }
    // Reached only when the whole run is valid, so a failed call leaves `text` as it was.
    if (text) {
        const int size = static_cast<int>(end - begin);
        *text += ascii ? QString::fromLatin1(begin, size) : QString::fromUtf8(begin, size);
    }
    return true;
}

/// Whether a node at this depth under these names is kept: the root, its `design` and
/// `components` and everything under those.
bool keptChild(const Node* parent, int depth, const QString& name) {
    // A null parent means that the enclosing node is not kept, and so nothing below it is. Depth
    // counts from 0 at the root, which the parsers let in by their own test; the two names are
    // therefore asked for at depth 1 alone.
    if (!parent)
        return false;
    if (depth > 1)
        return true;
    return name == QLatin1String("design") || name == QLatin1String("components");
}

// ---------------------------------------------------------------------------------------------
// XML: elements, attributes, text, CDATA, comments and processing instructions; XML's five
// entities and character references. A DTD, and any other entity, is refused.

class XmlParser {
  public:
    XmlParser(Scanner& scanner, NetlistError& error) : s_(scanner), error_(error) {}

    bool parse(std::unique_ptr<Node>& root);

  private:
    bool skipMisc();
    // `node` stays null for an element that is read past, and the result is still true: false
    // means a syntax error and nothing else.
    bool parseElement(Node* parent, int depth, std::unique_ptr<Node>& node);
    bool parseName(QString& name);
    bool parseAttributeValue(QString* value);
    bool parseReference(QString& out);
    // Decodes the bytes from `begin` up to the scanner's current place; `line` and `column` say
    // where that run began, for the error message. Without `out` the bytes are checked only.
    bool appendBytes(QString* out, const char* begin, int line, int column);
    bool fail(const char* message) { return s_.fail(error_, u(message)); }

    Scanner& s_;
    NetlistError& error_;
};

// Takes every byte from 0x80 up as part of a name, so that names in Cyrillic are read whole.
// Whether those bytes are UTF-8 is found out afterwards by appendBytes().
bool isNameByte(char c) {
    const uchar b = static_cast<uchar>(c);
    return b >= 0x80 || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') ||
           (b >= '0' && b <= '9') || b == '_' || b == '-' || b == '.' || b == ':';
}

bool XmlParser::appendBytes(QString* out, const char* begin, int line, int column) {
    int bad = 0;
    if (!decodeUtf8(begin, s_.position(), out, bad)) {
        // The place of the bad byte: count its line and column from the start of the run.
        Scanner counter(QByteArray::fromRawData(begin, bad));
        counter.advance(bad);
        const int badLine = line + counter.line() - 1;
        const int badColumn =
            counter.line() == 1 ? column + counter.column() - 1 : counter.column();
        return Scanner::failAt(error_, badLine, badColumn, u("байты не в кодировке UTF-8"));
    }
    return true;
}

bool XmlParser::parseName(QString& name) {
    const char* begin = s_.position();
    const int line = s_.line();
    const int column = s_.column();
    // Digits, '-' and '.' may stand inside a name but not begin it. At the end of the file peek()
    // gives '\0', which is no name byte, so this fails there too.
    if (!isNameByte(s_.peek()) || s_.peek() == '-' || s_.peek() == '.' ||
        (s_.peek() >= '0' && s_.peek() <= '9'))
        return fail("ожидалось имя");
    while (!s_.atEnd() && isNameByte(s_.peek()))
        s_.advance();
    name.clear();
    return appendBytes(&name, begin, line, column);
}

/// After '&': a character reference or one of XML's five entities, appended to `out`.
bool XmlParser::parseReference(QString& out) {
    // Taken before the '&' is passed, so that the errors below point at the reference and not
    // behind it.
    const int line = s_.line();
    const int column = s_.column();
    s_.advance();  // '&'
    QByteArray name;
    // Stops at a character that no reference holds, or at 32 bytes, so a lone '&' in the text does
    // not draw a long stretch of the file into the error message.
    while (!s_.atEnd() && s_.peek() != ';' && name.size() < 32 &&
           (isNameByte(s_.peek()) || s_.peek() == '#'))
        name += s_.peek(), s_.advance();
    if (s_.peek() != ';')
        return Scanner::failAt(error_, line, column,
                               u("ссылка \"&") + QString::fromUtf8(name) + u("\" без \";\""));
    s_.advance();
    static const struct {
        const char* name;
        char character;
    } kEntities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& entity : kEntities) {
        if (name == entity.name) {
            out += QLatin1Char(entity.character);
            return true;
        }
    }
    if (name.startsWith('#')) {
        bool ok = false;
        const uint code =
            name.startsWith("#x") ? name.mid(2).toUInt(&ok, 16) : name.mid(1).toUInt(&ok, 10);
        // "&#1060;" and "&#x424;" both give 1060, the letter "Ф". Zero, surrogate codes and codes
        // above 0x10FFFF are refused, and so is a sign, which has no place in a reference whatever
        // the number conversion makes of it.
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) &&
            !name.contains('+') && !name.contains('-')) {
            // A code above 0xFFFF takes two QChars, which fromUcs4() produces.
            const char32_t character = code;
            out += QString::fromUcs4(&character, 1);
            return true;
        }
        return Scanner::failAt(
            error_, line, column,
            u("неверная ссылка на символ \"&") + QString::fromUtf8(name) + u(";\""));
    }
    return Scanner::failAt(error_, line, column,
                           u("ссылка на сущность \"&") + QString::fromUtf8(name) +
                               u(";\" не допускается: читаются только &lt; &gt; &amp; &quot; "
                                 "&apos; и ссылки на символы"));
}

bool XmlParser::parseAttributeValue(QString* value) {
    const char quote = s_.peek();
    if (quote != '"' && quote != '\'')
        return fail("ожидалось значение атрибута в кавычках");
    s_.advance();
    if (value)
        value->clear();
    // Each turn reads one run up to a reference or the closing quote: "a&amp;b" is the run "a",
    // the character '&' and the run "b". The other kind of quote may stand inside the value, since
    // only the opening one ends it.
    for (;;) {
        const char* begin = s_.position();
        const int line = s_.line();
        const int column = s_.column();
        while (!s_.atEnd() && s_.peek() != quote && s_.peek() != '&' && s_.peek() != '<')
            s_.advance();
        if (!appendBytes(value, begin, line, column))
            return false;
        if (s_.atEnd())
            return fail("файл кончился внутри значения атрибута");
        if (s_.peek() == '<')
            return fail("знак \"<\" внутри значения атрибута");
        if (s_.peek() == '&') {
            // Read into a local text even when no value is wanted, so that a bad reference is an
            // error in the parts of the file that are read past as well.
            QString character;
            if (!parseReference(character))
                return false;
            if (value)
                *value += character;
            continue;
        }
        s_.advance();  // the closing quote
        return true;
    }
}

/// Skips blanks, comments and processing instructions; refuses a DTD.
bool XmlParser::skipMisc() {
    // Each turn passes one comment or instruction and the blanks before it. The loop ends with
    // true at whatever comes next, the end of the file included, so the caller must test for that.
    for (;;) {
        s_.skipBlanks();
        if (s_.startsWith("<!--")) {
            s_.advance(4);
            while (!s_.atEnd() && !s_.startsWith("-->"))
                s_.advance();
            if (s_.atEnd())
                return fail("файл кончился внутри комментария");
            s_.advance(3);
        } else if (s_.startsWith("<?")) {
            s_.advance(2);
            while (!s_.atEnd() && !s_.startsWith("?>"))
                s_.advance();
            if (s_.atEnd())
                return fail("файл кончился внутри инструкции \"<?\"");
            s_.advance(2);
        } else if (s_.startsWith("<!DOCTYPE") || s_.startsWith("<!ENTITY")) {
            return fail("объявление DTD (\"<!DOCTYPE\") не допускается");
        } else {
            return true;
        }
    }
}

bool XmlParser::parse(std::unique_ptr<Node>& root) {
    // The XML declaration is written as "<?xml ...?>" and is passed here like any other
    // instruction.
    if (!skipMisc())
        return false;
    if (s_.atEnd())
        return fail("файл пуст");
    if (s_.peek() != '<')
        return fail("ожидался элемент \"<export>\"");
    // The root's name is not checked here: readNetlist() does that once for both syntaxes.
    if (!parseElement(nullptr, 0, root))
        return false;
    if (!skipMisc())
        return false;
    if (!s_.atEnd())
        return fail("лишний текст после корневого элемента");
    return true;
}

bool XmlParser::parseElement(Node* parent, int depth, std::unique_ptr<Node>& node) {
    // Each level of nesting is one recursive call, so the limit bounds the use of the stack. The
    // root has depth 0, and 63 is the deepest that passes.
    if (depth >= kMaxDepth)
        return fail("слишком глубокая вложенность");
    const int line = s_.line();
    const int column = s_.column();
    s_.advance();  // '<'
    QString name;
    if (!parseName(name))
        return false;
    // An element that is not kept is still read to its end with the same syntax checks. It hands a
    // null parent to its children, and keptChild() then drops them as well.
    const bool keep = depth == 0 || keptChild(parent, depth, name);
    if (keep) {
        node = std::make_unique<Node>();
        node->name = name;
        node->line = line;
        node->column = column;
    }
    // Attributes, up to '>' or "/>".
    for (;;) {
        // Noted before the blanks are skipped. An attribute must be set off from what stands
        // before it, so a="1"b="2" is refused, while '>' and "/>" may follow directly.
        const bool blank =
            s_.peek() == ' ' || s_.peek() == '\t' || s_.peek() == '\r' || s_.peek() == '\n';
        s_.skipBlanks();
        if (s_.atEnd())
            return fail("файл кончился внутри тега");
        if (s_.startsWith("/>")) {
            s_.advance(2);
            // An empty element has no content and no end tag, so the content loop below must not
            // run for it.
            return true;
        }
        if (s_.peek() == '>') {
            s_.advance();
            break;
        }
        if (!blank)
            return fail("ожидался пробел перед атрибутом");
        QString key;
        if (!parseName(key))
            return false;
        s_.skipBlanks();
        if (s_.peek() != '=')
            return fail("ожидался знак \"=\" после имени атрибута");
        s_.advance();
        s_.skipBlanks();
        QString value;
        if (!parseAttributeValue(keep ? &value : nullptr))
            return false;
        if (keep)
            node->attributes.emplace_back(key, value);
    }
    // Content, up to the end tag.
    for (;;) {
        const char* begin = s_.position();
        const int textLine = s_.line();
        const int textColumn = s_.column();
        // The text may come in several pieces, between child elements, references and CDATA. All
        // are appended to the one `text` in the order of the file.
        while (!s_.atEnd() && s_.peek() != '<' && s_.peek() != '&')
            s_.advance();
        if (!appendBytes(keep ? &node->text : nullptr, begin, textLine, textColumn))
            return false;
        // Reports the place of the start tag, since the end of the file would not show which
        // element was left open.
        if (s_.atEnd())
            return Scanner::failAt(error_, line, column,
                                   u("элемент \"<") + name + u(">\" не закрыт до конца файла"));
        if (s_.peek() == '&') {
            if (keep) {
                if (!parseReference(node->text))
                    return false;
            } else {
                QString ignored;
                if (!parseReference(ignored))
                    return false;
            }
            continue;
        }
        if (s_.startsWith("</")) {
            s_.advance(2);
            QString endName;
            const int endLine = s_.line();
            const int endColumn = s_.column();
            if (!parseName(endName))
                return false;
            // The place was taken after "</", so two columns back is its '<'. The message also
            // gives the line of the start tag, which may be far above.
            if (endName != name)
                return Scanner::failAt(error_, endLine, endColumn - 2,
                                       u("закрывающий тег \"</") + endName +
                                           u(">\" не соответствует открывающему \"<") + name +
                                           u(">\" (строка ") + QString::number(line) + u(")"));
            s_.skipBlanks();
            if (s_.peek() != '>')
                return fail("ожидался знак \">\"");
            s_.advance();
            return true;
        }
        // Tested before the general refusal of "<!" below, which would otherwise catch CDATA too;
        // the same holds for comments. Inside CDATA '&' and '<' are plain text, so the bytes are
        // taken as they stand up to "]]>".
        if (s_.startsWith("<![CDATA[")) {
            s_.advance(9);
            const char* cdata = s_.position();
            const int cdataLine = s_.line();
            const int cdataColumn = s_.column();
            while (!s_.atEnd() && !s_.startsWith("]]>"))
                s_.advance();
            if (s_.atEnd())
                return fail("файл кончился внутри CDATA");
            if (!appendBytes(keep ? &node->text : nullptr, cdata, cdataLine, cdataColumn))
                return false;
            s_.advance(3);
            continue;
        }
        if (s_.startsWith("<!--") || s_.startsWith("<?")) {
            if (!skipMisc())
                return false;
            continue;
        }
        if (s_.startsWith("<!"))
            return fail("объявление DTD (\"<!\") не допускается");
        std::unique_ptr<Node> child;
        if (!parseElement(keep ? node.get() : nullptr, depth + 1, child))
            return false;
        // `child` is null when it was read past, such as anything directly under the root other
        // than `design` and `components`.
        if (keep && child)
            node->children.push_back(std::move(child));
    }
}

// ---------------------------------------------------------------------------------------------
// S-expressions: lists of a name and items; an item is a list, a quoted string (KiCad's escapes
// \" \\ \n \r \t) or a bare word.

class SexprParser {
  public:
    SexprParser(Scanner& scanner, NetlistError& error) : s_(scanner), error_(error) {}

    bool parse(std::unique_ptr<Node>& root);

  private:
    bool parseList(Node* parent, int depth, std::unique_ptr<Node>& node);
    // Appends one string or bare word to `atom`; with a null `atom` it is only read past and
    // checked.
    bool parseAtom(QString* atom);
    bool fail(const char* message) { return s_.fail(error_, u(message)); }

    Scanner& s_;
    NetlistError& error_;
};

bool SexprParser::parse(std::unique_ptr<Node>& root) {
    s_.skipBlanks();
    if (s_.atEnd())
        return fail("файл пуст");
    if (s_.peek() != '(')
        return fail("ожидался список \"(export\"");
    if (!parseList(nullptr, 0, root))
        return false;
    s_.skipBlanks();
    if (!s_.atEnd())
        return fail("лишний текст после корневого списка");
    return true;
}

bool SexprParser::parseAtom(QString* atom) {
    const int line = s_.line();
    const int column = s_.column();
    // The atom's bytes as they stand in the file, copied only when an escape changes them.
    const char* begin = s_.position();
    const char* end = begin;
    QByteArray unescaped;
    bool escaped = false;
    if (s_.peek() == '"') {
        s_.advance();
        begin = s_.position();
        for (;;) {
            if (s_.atEnd())
                return Scanner::failAt(error_, line, column,
                                       u("строка в кавычках не закрыта до конца файла"));
            // The place of `c` itself. When `c` is the closing quote, this is where the text ends,
            // while the scanner already stands behind the quote.
            const char* at = s_.position();
            char c = s_.peek();
            s_.advance();
            if (c == '"') {
                end = at;
                break;
            }
            if (c == '\\' && !s_.atEnd()) {
                // The first escape copies everything before it; from then on each character is
                // added to the copy, because the file's bytes no longer equal the text. In "a\"b"
                // the copy starts as a, then takes the quote and b. Strings without escapes are
                // decoded from the file directly.
                if (!escaped)
                    unescaped = QByteArray(begin, static_cast<int>(at - begin));
                escaped = true;
                c = s_.peek();
                s_.advance();
                if (c == 'n')
                    c = '\n';
                else if (c == 'r')
                    c = '\r';
                else if (c == 't')
                    c = '\t';
            }
            if (escaped)
                unescaped += c;
        }
    } else {
        while (!s_.atEnd()) {
            const char c = s_.peek();
            // The character that ends a bare word is left for parseList(). That method calls with
            // the scanner on none of the blanks or parentheses, so a word has at least one byte
            // and the caller's loop moves on.
            if (c == '(' || c == ')' || c == '"' || c == ' ' || c == '\t' || c == '\r' || c == '\n')
                break;
            s_.advance();
        }
        end = s_.position();
    }
    if (escaped) {
        begin = unescaped.constData();
        end = begin + unescaped.size();
    }
    int bad = 0;
    // Names the start of the atom and not the bad byte: after unescaping, `bad` counts in the copy
    // and is no longer an offset in the file.
    if (!decodeUtf8(begin, end, atom, bad))
        return Scanner::failAt(error_, line, column, u("байты не в кодировке UTF-8"));
    return true;
}

bool SexprParser::parseList(Node* parent, int depth, std::unique_ptr<Node>& node) {
    if (depth >= kMaxDepth)
        return fail("слишком глубокая вложенность");
    const int line = s_.line();
    const int column = s_.column();
    s_.advance();  // '('
    s_.skipBlanks();
    // The name of a list has to be a bare word; a quoted string, an inner list or "()" is refused
    // here.
    if (s_.peek() == '(' || s_.peek() == ')' || s_.peek() == '"' || s_.atEnd())
        return fail("ожидалось имя списка");
    // The name is needed as a text only where the list may be kept; its bytes name it otherwise.
    const char* const nameAt = s_.position();
    QString name;
    if (!parseAtom(depth == 0 || parent ? &name : nullptr))
        return false;
    const int nameSize = static_cast<int>(s_.position() - nameAt);
    // Under a null parent `name` was not read, but keptChild() then answers before it looks at the
    // name.
    const bool keep = depth == 0 || keptChild(parent, depth, name);
    if (keep) {
        node = std::make_unique<Node>();
        node->name = name;
        node->line = line;
        node->column = column;
    }
    for (;;) {
        s_.skipBlanks();
        // Uses the name's bytes from the file, because `name` is empty for a list inside one that
        // is not kept.
        if (s_.atEnd())
            return Scanner::failAt(error_, line, column,
                                   u("список \"(") + QString::fromUtf8(nameAt, nameSize) +
                                       u("\" не закрыт до конца файла"));
        if (s_.peek() == ')') {
            s_.advance();
            return true;
        }
        if (s_.peek() == '(') {
            std::unique_ptr<Node> child;
            if (!parseList(keep ? node.get() : nullptr, depth + 1, child))
                return false;
            if (keep && child)
                node->children.push_back(std::move(child));
            continue;
        }
        // Strings and words of one list are appended to the same text with nothing between them.
        if (!parseAtom(keep ? &node->text : nullptr))
            return false;
    }
}

// ---------------------------------------------------------------------------------------------
// The tree read as a netlist.

void readTitleBlock(const Node& design, NetlistTitleBlock& titleBlock) {
    // The root sheet: number 1 (or named "/"), else the first sheet.
    const Node* root = nullptr;
    for (const auto& child : design.children) {
        if (child->name != QLatin1String("sheet"))
            continue;
        // Holds the first sheet as the fallback; a sheet that is number 1 or named "/" replaces it
        // and ends the search.
        if (!root)
            root = child.get();
        if (child->attribute("number") == QLatin1String("1") ||
            child->attribute("name") == QLatin1String("/")) {
            root = child.get();
            break;
        }
    }
    const Node* block = root ? root->child("title_block") : nullptr;
    if (!block)
        return;
    for (const auto& child : block->children) {
        if (child->name == QLatin1String("title"))
            titleBlock.title = child->text;
        else if (child->name == QLatin1String("company"))
            titleBlock.company = child->text;
        else if (child->name == QLatin1String("date"))
            titleBlock.date = child->text;
        else if (child->name == QLatin1String("comment")) {
            bool ok = false;
            const int number = child->attribute("number").toInt(&ok);
            // The file counts comments from 1 and the array from 0, so comment 1, from which
            // decimalNumberOf() takes the number, is comments[0]. A missing, unreadable or larger
            // number is passed over, as it has no place in the array.
            if (ok && number >= 1 && number <= 9)
                titleBlock.comments[number - 1] = child->attribute("value");
        }
    }
}

void readComponent(const Node& comp, NetlistComponent& component) {
    component.reference = comp.attribute("ref");
    component.line = comp.line;
    component.column = comp.column;
    for (const auto& child : comp.children) {
        const QString& name = child->name;
        if (name == QLatin1String("value")) {
            component.value = child->text;
        } else if (name == QLatin1String("footprint")) {
            component.footprint = child->text;
        } else if (name == QLatin1String("datasheet")) {
            component.datasheet = child->text;
        } else if (name == QLatin1String("description")) {
            component.description = child->text;
        } else if (name == QLatin1String("libsource")) {
            component.libraryPart = child->attribute("part");
            // The library's description fills a gap only; it does not replace one already read
            // from the component itself.
            if (component.description.isEmpty())
                component.description = child->attribute("description");
        } else if (name == QLatin1String("fields")) {
            for (const auto& field : child->children) {
                if (field->name != QLatin1String("field"))
                    continue;
                const QString fieldName = field->attribute("name");
                QString text = field->text;
                // These three fields go to the members, where NetlistComponent::field() looks for
                // them before it searches `fields`. An empty field does not wipe out what the
                // component's own child gave.
                if (fieldName == QLatin1String("Footprint")) {
                    if (!text.isEmpty())
                        component.footprint = text;
                    continue;
                }
                if (fieldName == QLatin1String("Datasheet")) {
                    if (!text.isEmpty())
                        component.datasheet = text;
                    continue;
                }
                if (fieldName == QLatin1String("Description")) {
                    if (!text.isEmpty())
                        component.description = text;
                    continue;
                }
                // A field name is stored once. The first text that is not empty wins: an empty
                // "Марка" is filled by a later "Марка", but one with text is not replaced.
                bool merged = false;
                for (auto& known : component.fields) {
                    if (known.first == fieldName) {
                        if (known.second.isEmpty())
                            known.second = text;
                        merged = true;
                        break;
                    }
                }
                if (!merged)
                    component.fields.emplace_back(fieldName, text);
            }
        } else if (name == QLatin1String("property")) {
            // A flag counts by being present; no value of the property is looked at.
            const QString flag = child->attribute("name");
            if (flag == QLatin1String("dnp"))
                component.dnp = true;
            else if (flag == QLatin1String("exclude_from_bom"))
                component.excludeFromBom = true;
            else if (flag == QLatin1String("exclude_from_board"))
                component.excludeFromBoard = true;
        }
        // Everything else (libsource's pins, sheetpath, tstamps, KiCad 10's units and variants)
        // says nothing the documents need.
    }
}

}  // namespace

// True means that the field exists, even with an empty text; the five standard names are members
// and are therefore found in every component. componentTexts() relies on this for the exclusion
// field, whose presence alone counts. When nothing is found, `text` is cleared.
bool NetlistComponent::field(const QString& name, QString& text) const {
    // KiCad's standard fields, kept as members.
    static const struct {
        const char* name;
        QString NetlistComponent::*member;
    } kStandard[] = {{"Reference", &NetlistComponent::reference},
                     {"Value", &NetlistComponent::value},
                     {"Footprint", &NetlistComponent::footprint},
                     {"Datasheet", &NetlistComponent::datasheet},
                     {"Description", &NetlistComponent::description}};
    for (const auto& standard : kStandard) {
        if (name == QLatin1String(standard.name)) {
            text = this->*standard.member;
            return true;
        }
    }
    for (const auto& known : fields) {
        if (known.first == name) {
            text = known.second;
            return true;
        }
    }
    text.clear();
    return false;
}

// Both results are reset first, so nothing of an earlier call remains. All failures come before
// the tree is read into `netlist`, so a false result leaves it as it was reset and describes the
// reason in `error`.
bool readNetlist(const QByteArray& bytes, Netlist& netlist, NetlistError& error) {
    netlist = Netlist();
    error = NetlistError();
    Scanner scanner(bytes);
    scanner.skipBlanks();
    std::unique_ptr<Node> root;
    bool parsed = false;
    // The content alone decides the syntax; the file's suffix plays no part here. That is why one
    // format row can serve both "xml" and "net".
    if (scanner.peek() == '<') {
        XmlParser parser(scanner, error);
        parsed = parser.parse(root);
    } else if (scanner.peek() == '(') {
        SexprParser parser(scanner, error);
        parsed = parser.parse(root);
    } else if (scanner.atEnd()) {
        return scanner.fail(error, u("файл пуст"));
    } else {
        return scanner.fail(
            error, u("это не список соединений KiCad: он начинается с \"<\" (XML) или \"(\""));
    }
    if (!parsed)
        return false;
    // `root` is set whenever a parser succeeded, because both keep the node at depth 0 whatever
    // its name.
    if (root->name != QLatin1String("export"))
        return Scanner::failAt(
            error, root->line, root->column,
            u("это не список соединений KiCad: корень \"") + root->name + u("\", а не \"export\""));
    if (const Node* design = root->child("design"))
        readTitleBlock(*design, netlist.titleBlock);
    for (const auto& section : root->children) {
        if (section->name != QLatin1String("components"))
            continue;
        for (const auto& comp : section->children) {
            if (comp->name != QLatin1String("comp"))
                continue;
            netlist.components.emplace_back();
            readComponent(*comp, netlist.components.back());
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Field conventions.

namespace {

/// The conventions' field names per role; an empty name: the convention has no such field.
struct ConventionNames {
    const char* kind;
    const char* name;
    const char* supplyDocument;
    const char* note;
    const char* adjust;
    const char* exclusion;
};
const ConventionNames kSetA = {
    "Тип", "Наименование", "Документ", "Примечание", "Подбирают при регулировании", ""};
// The name is empty here because set B has no single name field: componentTexts() joins it from
// kSetBNameParts.
const ConventionNames kSetB = {
    "Группа", "", "Стандарт", "Примечание", "Подбирают при регулировании", "Исключён из ПЭ"};
/// Set B's name: these fields joined by blanks.
const char* const kSetBNameParts[] = {"Марка", "Значение", "Класс точности", "Тип"};
/// The fields that tell set B from set A (set A's own are only "Тип", "Наименование",
/// "Документ").
const char* const kSetBOnly[] = {"Группа", "Марка", "Класс точности", "Стандарт", "Исключён из ПЭ"};
// "Тип" is also one of set B's name parts, so a component of set B may pass the test for set A
// too. componentTexts() resolves this by letting set B go first.
const char* const kSetAOnly[] = {"Тип", "Наименование", "Документ"};

/// The Russian aliases of KiCad's standard fields in name templates, and KiCad's own
/// variables.
const struct {
    const char* alias;
    const char* field;
} kAliases[] = {{"Значение", "Value"},        {"Обозначение", "Reference"},
                {"Посад.место", "Footprint"}, {"Документация", "Datasheet"},
                {"Описание", "Description"},  {"VALUE", "Value"},
                {"REFERENCE", "Reference"},   {"FOOTPRINT", "Footprint"},
                {"DATASHEET", "Datasheet"},   {"DESCRIPTION", "Description"}};

/// The roles in the order of fieldRoleKeys().
const FieldRole kRoles[] = {FieldRole::Kind, FieldRole::Name,   FieldRole::SupplyDocument,
                            FieldRole::Note, FieldRole::Adjust, FieldRole::Exclusion};

/// The non-empty text of a field.
QString fieldText(const NetlistComponent& component, const QString& name) {
    QString text;
    if (name.isEmpty())
        return text;
    // The result need not be tested: field() clears `text` when it finds nothing. A missing field
    // and an empty one therefore look the same to the callers of this function.
    component.field(name, text);
    return text;
}

QString fieldText(const NetlistComponent& component, const char* name) {
    return fieldText(component, u(name));
}

bool hasText(const NetlistComponent& component, const char* name) {
    return !fieldText(component, name).isEmpty();
}

/// The component's value in the form the documents write ("~" is none; R, C, L in
/// Russian form).
QString documentValue(const NetlistComponent& component) {
    if (component.value == QLatin1String("~"))
        return QString();
    QString letters;
    quint32 number = 0;
    // Only the letters are used, since they choose the unit; the number is dropped.
    splitReference(component.reference, letters, number);
    return russianValue(letters, component.value);
}

/// A field's value for a name template: aliases and the Value in document form.
QString templateField(const NetlistComponent& component, const QString& name) {
    // The aliases as texts, made once.
    static const std::vector<QString> kAliasTexts = [] {
        std::vector<QString> texts;
        for (const auto& alias : kAliases)
            texts.push_back(u(alias.alias));
        return texts;
    }();
    QString field = name;
    for (std::size_t i = 0; i < kAliasTexts.size(); ++i) {
        if (name == kAliasTexts[i])
            field = QLatin1String(kAliases[i].field);
    }
    // Tested after the aliases are resolved, so ${Value}, ${VALUE} and ${Значение} all give the
    // document form: "100n" of a capacitor C1 becomes "100нФ". A name that is no alias is looked
    // up as it stands, which lets a template use the schematic's own fields.
    if (field == QLatin1String("Value"))
        return documentValue(component);
    return fieldText(component, field);
}

/// "singular {plural}" read into its two words; without braces the text is the one word
/// `alonePlural` says (set A's `Тип` names one part, set B's `Группа` the group).
void readKind(const QString& text, QString& singular, QString& plural, bool alonePlural) {
    const int open = text.indexOf(QLatin1Char('{'));
    const int close = text.lastIndexOf(QLatin1Char('}'));
    // A missing '}' gives -1 and so also counts as smaller than `open`. "Резистор {Резисторы}" is
    // split into its two words, while a text without braces fills one of them and leaves the other
    // untouched.
    if (open < 0 || close < open) {
        (alonePlural ? plural : singular) = text.trimmed();
        return;
    }
    singular = text.left(open).trimmed();
    plural = text.mid(open + 1, close - open - 1).trimmed();
}

/// Whether a flag field says yes: present with any text but a no.
bool flagSet(const NetlistComponent& component, const QString& name) {
    QString text;
    if (name.isEmpty() || !component.field(name, text))
        return false;
    // Lower case and trimming make "Нет" and " NO " count as a no, like the words of the list. An
    // empty or blank field is no yes either.
    const QString word = text.trimmed().toLower();
    static const char* const kNo[] = {"0", "нет", "no", "false", "-"};
    for (const char* no : kNo) {
        if (word == u(no))
            return false;
    }
    return !word.isEmpty();
}

/// The name where no convention gives one: the Value, with the Description where the Value
/// alone says nothing (none, or the symbol's own name in its library).
QString plainName(const NetlistComponent& component) {
    const QString value = documentValue(component);
    // The value is compared as the schematic has it, since its document form might differ from the
    // symbol's name. A capacitor with the value "C" from the symbol "C" is named by its
    // description; without a description the value stays.
    if (value.isEmpty() || component.value == component.libraryPart) {
        if (!component.description.isEmpty())
            return component.description;
    }
    return value;
}

}  // namespace

bool fieldRoleOfKey(const QString& key, FieldRole& role) {
    // The index of the key picks the role, so kRoles must keep the order and the length of
    // fieldRoleKeys().
    const int index = fieldRoleKeys().indexOf(key);
    if (index < 0)
        return false;
    role = kRoles[index];
    return true;
}

FieldMapping fieldMapping(const std::map<QString, QString>& fieldNames) {
    FieldMapping mapping;
    for (const auto& entry : fieldNames) {
        FieldRole role;
        // Unknown keys and empty field names are passed over. A role that is absent from the
        // mapping tells componentTexts() to use the convention's field instead.
        if (fieldRoleOfKey(entry.first, role) && !entry.second.isEmpty())
            mapping[role] = entry.second;
    }
    return mapping;
}

std::map<QString, QString> titleBlockValues(const NetlistTitleBlock& titleBlock) {
    std::map<QString, QString> values;
    // Only the first line of the title counts, and the words for the kind of document are cut from
    // its end: "Усилитель Схема электрическая принципиальная" leaves "Усилитель". Case does not
    // matter for the match.
    QString title = titleBlock.title.section(QLatin1Char('\n'), 0, 0).trimmed();
    const QString kind = u("Схема электрическая принципиальная");
    if (title.endsWith(kind, Qt::CaseInsensitive))
        title = title.left(title.size() - kind.size()).trimmed();
    values[u("Наименование")] = title;
    values[u("Организация")] = titleBlock.company.trimmed();
    values[u("Дата")] = titleBlock.date.trimmed();
    // Comment 1 holds the decimal number, so the captions begin with comment 2: comments[1]
    // belongs to "Разраб." and comments[5] to "Н. контр.".
    const char* const commentCaptions[] = {"Разраб.", "Пров.", "Утв.", "Т. контр.", "Н. контр."};
    for (int i = 0; i < 5; ++i)
        values[u(commentCaptions[i])] = titleBlock.comments[i + 1].trimmed();
    return values;
}

QString decimalNumberOf(const NetlistTitleBlock& titleBlock) {
    // The number ends in a digit; a document code of letters (and digits) may follow, with or
    // without a blank: "Э3", "ПЭ3", "СБ".
    static const QRegularExpression numberAndCode(
        QStringLiteral("^(.*\\d)\\s*[^\\d\\s.\\-]+\\d*$"));
    const QString comment = titleBlock.comments[0].trimmed();
    // "АБВГ.123456.001 Э3" gives "АБВГ.123456.001". In "АБВГ.123456.001-01" no letter follows the
    // digits, since '.' and '-' are barred from the code, so nothing matches and the comment is
    // returned whole.
    const QRegularExpressionMatch match = numberAndCode.match(comment);
    return match.hasMatch() ? match.captured(1).trimmed() : comment;
}

QString expandTemplate(const QString& text,
                       const std::function<QString(const QString& field)>& fieldValue) {
    QString out;
    const int size = text.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = text[i];
        // A backslash takes the next character literally, which is how a template writes '$'
        // before '{' as text. At the very end there is nothing to take, and the backslash itself
        // is output.
        if (c == QLatin1Char('\\') && i + 1 < size) {
            out += text[++i];
            continue;
        }
        if (c != QLatin1Char('$') || i + 1 >= size || text[i + 1] != QLatin1Char('{')) {
            out += c;
            continue;
        }
        // ${...}: one part (the field) or three split by '|' (prefix, field, suffix).
        QStringList parts{QString()};
        int j = i + 2;
        bool closed = false;
        for (; j < size; ++j) {
            const QChar d = text[j];
            if (d == QLatin1Char('\\') && j + 1 < size) {
                parts.back() += text[++j];
            } else if (d == QLatin1Char('|')) {
                parts << QString();
            } else if (d == QLatin1Char('}')) {
                closed = true;
                break;
            } else {
                parts.back() += d;
            }
        }
        // Only the '$' is output here and the scan goes on with the next character, so a
        // well-formed field further on in the text is still found.
        if (!closed || parts.size() == 2 || parts.size() > 3) {
            out += c;  // not a field: the text stays as it is
            continue;
        }
        const QString value = fieldValue((parts.size() == 3 ? parts[1] : parts[0]).trimmed());
        // Prefix and suffix appear only together with a value. In "${, |Допуск|%}" the value "5"
        // gives ", 5%", and an empty field gives nothing at all, so no stray comma or percent sign
        // remains.
        if (!value.isEmpty())
            out += parts.size() == 3 ? parts[0] + value + parts[2] : value;
        // `j` stands on the closing '}', and the loop's own step moves past it.
        i = j;
    }
    return out;
}

// Chooses one field set for the whole component and then reads each role through nameOf(). The
// mapping goes before set B and set B before set A; a component without any of their fields is
// named from its standard fields.
ComponentTexts componentTexts(const NetlistComponent& component, const FieldMapping& mapping) {
    ComponentTexts texts;
    const auto mapped = [&mapping](FieldRole role) {
        const auto found = mapping.find(role);
        return found == mapping.end() ? QString() : found->second;
    };
    bool usesMapping = false;
    // A mapping counts only for a component that has text in at least one mapped field. The others
    // fall back to the conventions, so one schematic may mix them.
    for (const auto& entry : mapping)
        usesMapping = usesMapping || !fieldText(component, entry.second).isEmpty();
    bool setB = false;
    for (const char* name : kSetBOnly)
        setB = setB || hasText(component, name);
    bool setA = false;
    for (const char* name : kSetAOnly)
        setA = setA || hasText(component, name);
    texts.set = usesMapping ? FieldSet::Mapped
                : setB      ? FieldSet::B
                : setA      ? FieldSet::A
                            : FieldSet::Neither;

    // The field of each role: the mapping's, else the convention's (set A's for the mapping).
    const ConventionNames& names = texts.set == FieldSet::B ? kSetB : kSetA;
    const auto nameOf = [&](FieldRole role, const char* convention) {
        const QString given = texts.set == FieldSet::Mapped ? mapped(role) : QString();
        return given.isEmpty() ? u(convention) : given;
    };
    // The note and adjustment fields have the same names in both sets, so they can be read without
    // knowing the set. The kind words and the supply document stay empty.
    if (texts.set == FieldSet::Neither) {
        texts.name = plainName(component);
        texts.note = fieldText(component, names.note);
        texts.adjust = flagSet(component, u(names.adjust));
        return texts;
    }
    readKind(fieldText(component, nameOf(FieldRole::Kind, names.kind)), texts.kindSingular,
             texts.kindPlural, texts.set == FieldSet::B);
    if (texts.set == FieldSet::B) {
        // Joined by blanks, none around an empty part nor after a part ending in a hyphen
        // ("К10-17б-Н90-" and "0,1мкФ" make "К10-17б-Н90-0,1мкФ").
        for (const char* part : kSetBNameParts) {
            // A field "Значение" of the component's own goes first; without text in it, KiCad's
            // Value is used in document form.
            const QString text = (std::strcmp(part, "Значение") == 0 && !hasText(component, part)
                                      ? documentValue(component)
                                      : fieldText(component, part))
                                     .trimmed();
            if (text.isEmpty())
                continue;
            if (!texts.name.isEmpty() && !texts.name.endsWith(QLatin1Char('-')))
                texts.name += QLatin1Char(' ');
            texts.name += text;
        }
    } else {
        const QString pattern = fieldText(component, nameOf(FieldRole::Name, names.name));
        // A name without ${...} or backslashes passes through unchanged, so a plain text and a
        // template are handled alike.
        texts.name = expandTemplate(pattern, [&component](const QString& field) {
                         return templateField(component, field);
                     }).trimmed();
    }
    // The name can still be empty here, when its fields are missing or each field of the template
    // was empty.
    if (texts.name.isEmpty())
        texts.name = plainName(component);
    texts.supplyDocument =
        fieldText(component, nameOf(FieldRole::SupplyDocument, names.supplyDocument)).trimmed();
    texts.note = fieldText(component, nameOf(FieldRole::Note, names.note)).trimmed();
    texts.adjust = flagSet(component, nameOf(FieldRole::Adjust, names.adjust));
    const QString exclusion = nameOf(FieldRole::Exclusion, names.exclusion);
    QString ignored;
    // The presence of the field is enough, whatever its text, unlike the flags read by flagSet().
    // Set A has no such field, so its empty name switches the test off.
    texts.notInPartsList = !exclusion.isEmpty() && component.field(exclusion, ignored);
    return texts;
}

// ---------------------------------------------------------------------------------------------
// Values in Russian form.

namespace {

/// A multiplier as a value may write it, and as the documents write it.
struct Multiplier {
    const char* written;
    const char* russian;
};
// Longest first ("мк" before "м").
const Multiplier kMultipliers[] = {
    {"мк", "мк"}, {"п", "п"},  {"p", "п"}, {"н", "н"}, {"n", "н"}, {"u", "мк"},
    {"µ", "мк"},  {"μ", "мк"}, {"м", "м"}, {"m", "м"}, {"к", "к"}, {"k", "к"},
    {"K", "к"},   {"М", "М"},  {"M", "М"}, {"Г", "Г"}, {"G", "Г"},
};

/// The multiplier written at `at`, its length in `length`; null when there is none.
const Multiplier* multiplierAt(const QString& text, int at, int& length) {
    // The written forms as texts, made once.
    static const std::vector<QString> kWritten = [] {
        std::vector<QString> written;
        for (const Multiplier& multiplier : kMultipliers)
            written.push_back(u(multiplier.written));
        return written;
    }();
    for (std::size_t i = 0; i < kWritten.size(); ++i) {
        // The first match wins, hence the order of the table: with "м" before "мк", the value
        // "10мк" would be read as milli with a "к" left over. Near the end of the text midRef()
        // gives a shorter piece, which matches no longer form.
        if (text.midRef(at, kWritten[i].size()) == kWritten[i]) {
            length = kWritten[i].size();
            return &kMultipliers[i];
        }
    }
    return nullptr;
}

// Takes ASCII digits only. QChar::isDigit() also accepts the digits of other scripts, for which
// the arithmetic in splitReference() would give wrong numbers.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

QString russianValue(const QString& letters, const QString& value) {
    const char* unit = letters == QLatin1String("R")   ? "Ом"
                       : letters == QLatin1String("C") ? "Ф"
                       : letters == QLatin1String("L") ? "Гн"
                                                       : nullptr;
    const QString text = value.trimmed();
    // The value is returned as given here and below whenever it does not read as a number with an
    // optional multiplier, so texts such as part names pass through unchanged. The letters must
    // match exactly: "RK" has no unit.
    if (!unit || text.isEmpty() || !isDigit(text[0]))
        return value;
    // digits [separator digits] [multiplier] [unit], then nothing or a blank and the rest; the
    // separator is '.', ',' or a multiplier (RKM code: "4n7", "2k2", and "1R5" for ohms).
    int at = 0;
    QString whole;
    while (at < text.size() && isDigit(text[at]))
        whole += text[at++];
    QString fraction;
    QString multiplier;
    int length = 0;
    if (at < text.size() && (text[at] == QLatin1Char('.') || text[at] == QLatin1Char(','))) {
        ++at;
        while (at < text.size() && isDigit(text[at]))
            fraction += text[at++];
        if (fraction.isEmpty())
            return value;
        if (const Multiplier* m = multiplierAt(text, at, length)) {
            multiplier = u(m->russian);
            at += length;
        }
    } else if (at < text.size() && letters == QLatin1String("R") &&
               (text[at] == QLatin1Char('R') || text[at] == QLatin1Char('r'))) {
        // The R only marks the decimal place and sets no multiplier: "1R5" gives 1 and 5 and ends
        // as "1,5Ом", "10R" has no fraction and ends as "10Ом".
        ++at;
        while (at < text.size() && isDigit(text[at]))
            fraction += text[at++];
    } else if (const Multiplier* m = multiplierAt(text, at, length)) {
        // The multiplier stands in the place of the separator, so digits behind it are the
        // fraction: "4n7" of a capacitor gives "4,7нФ" and "2k2" of a resistor "2,2кОм". Without
        // such digits, "100n" gives "100нФ".
        multiplier = u(m->russian);
        at += length;
        while (at < text.size() && isDigit(text[at]))
            fraction += text[at++];
    }
    // A milli for resistors is rare and "m" is often meant as mega: only "м"/"m" after a capacitor
    // or inductor value is milli; for a resistor "m" reads as mega (as KiCad's own "M").
    if (letters == QLatin1String("R") && multiplier == u("м"))
        multiplier = u("М");
    const QString rest = text.mid(at);
    // A value that already has a unit (a letter after the number, with or without a blank)
    // stays as it is.
    const QString restWord = rest.trimmed();
    // "10кОм" leaves "Ом" and "10 кОм" leaves " кОм", so both are returned as given. "10к 5%"
    // leaves " 5%", which does not begin with a letter and is carried over behind the unit: "10кОм
    // 5%".
    if ((!rest.isEmpty() && !rest[0].isSpace()) || (!restWord.isEmpty() && restWord[0].isLetter()))
        return value;
    QString russian = whole;
    if (!fraction.isEmpty())
        russian += QLatin1Char(',') + fraction;
    if (multiplier.isEmpty() && letters == QLatin1String("C"))
        multiplier = u("п");  // a capacitor's bare number is in picofarads
    return russian + multiplier + u(unit) + rest;
}

// ---------------------------------------------------------------------------------------------

QString windows1251Text(const QString& text, QStringList* missing) {
    // Characters with a usual Russian spelling. They are replaced before the encoding table is
    // asked, so they are never reported as missing. Micro and ohm each have two codes, a sign and
    // a Greek letter, that look alike in a value.
    static const struct {
        char16_t character;
        const char* russian;
    } kSpellings[] = {{u'\u00B5', "мк"}, {u'\u03BC', "мк"}, {u'\u2126', "Ом"},
                      {u'\u03A9', "Ом"}, {u'\u00D7', "х"},  {u'\u2103', "°С"}};
    const uchar* const bytes = windows1251BytesOfCharacters();
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        bool spelled = false;
        for (const auto& spelling : kSpellings) {
            if (c.unicode() == spelling.character) {
                out += u(spelling.russian);
                spelled = true;
                break;
            }
        }
        if (spelled)
            continue;
        // The table is indexed by the UTF-16 code, and zero means that the character has no byte.
        // ASCII is let through without it, so with a null table ASCII is all that passes.
        const bool encodable =
            c.unicode() < 0x80 || (bytes && bytes[c.unicode()] != 0 && !c.isSurrogate());
        if (encodable) {
            out += c;
            continue;
        }
        // A surrogate pair is one character: it is reported whole and becomes a single '?', and
        // `i` skips its second half. A lone surrogate is handled as one character too.
        const int length =
            c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        if (missing)
            *missing << QString(text.constData() + i, length);
        i += length - 1;
        out += QLatin1Char('?');
    }
    return out;
}

// Gathers the digits into the number and all other characters into the letters: "DA12" gives "DA"
// and 12. False for a reference with a '?', without digits, without letters, or with a number
// above 32 bits; the letters may then be partly filled.
bool splitReference(const QString& reference, QString& letters, quint32& number) {
    letters.clear();
    number = 0;
    bool digits = false;
    quint64 value = 0;
    for (const QChar c : reference) {
        if (isDigit(c)) {
            digits = true;
            value = value * 10 + (c.unicode() - '0');
            // Tested after each digit, so `value` is at most 0xFFFFFFFF before the next step and
            // ten times that fits 64 bits, however many digits follow.
            if (value > 0xFFFFFFFFu)
                return false;
        } else {
            if (c == QLatin1Char('?'))
                return false;
            letters += c;
        }
    }
    number = static_cast<quint32>(value);
    return digits && !letters.isEmpty();
}

// ---------------------------------------------------------------------------------------------

namespace {

QString placeText(int line, int column) {
    return u("строка ") + QString::number(line) + u(", столбец ") + QString::number(column);
}

}  // namespace

void readKicadNetlist(const QByteArray& bytes, ReportReading& reading) {
    RunLog& log = reading.log();
    Netlist netlist;
    NetlistError error;
    if (!readNetlist(bytes, netlist, error)) {
        log.error(u("Файл \"") + reading.path() + u("\", ") + placeText(error.line, error.column) +
                  u(": ") + error.message + QLatin1Char(';'));
        reading.fail();
        return;
    }
    // Handed on before the components are looked at, so the title block is known even if some of
    // them are refused below.
    reading.setTitleBlock(titleBlockValues(netlist.titleBlock),
                          decimalNumberOf(netlist.titleBlock));
    const FieldMapping mapping = fieldMapping(reading.options().fieldNames);
    reading.expect(netlist.components.size());
    int withoutConvention = 0;
    // Holds pointers into netlist.components, which must not grow while the loop runs. They give
    // the place where a repeated reference first stood.
    QHash<QString, const NetlistComponent*> seen;
    for (const NetlistComponent& component : netlist.components) {
        // The component as a log line names it; made only for a line.
        const auto named = [&component] {
            return u("Компонент \"") + component.reference + u("\" (") +
                   placeText(component.line, component.column) + u(")");
        };
        Element element;
        element.decimalNumber = reading.decimalNumber();
        element.quantity = 1;
        // The block is marked incomplete but the loop goes on, so that one run reports all the
        // components with such an error.
        if (!splitReference(component.reference, element.refLetters, element.refNumber)) {
            log.error(named() + u(" не пронумерован; пронумеруйте компоненты схемы;"));
            reading.fail();
            continue;
        }
        const auto duplicate = seen.constFind(component.reference);
        if (duplicate != seen.constEnd()) {
            log.error(named() + u(": позиционное обозначение повторяется (впервые: ") +
                      placeText(duplicate.value()->line, duplicate.value()->column) +
                      u("); оставлен первый;"));
            reading.fail();
            continue;
        }
        // Entered before the tests for exclusion, so a repeated reference is an error even when
        // its first bearer does not go into the documents.
        seen.insert(component.reference, &component);
        if (component.excludeFromBom) {
            log.line(u("   ") + named() + u(" исключён из перечня материалов (exclude_from_bom);"));
            continue;
        }
        if (component.dnp && !reading.options().keepDnp) {
            log.line(u("   ") + named() + u(" не устанавливается (DNP) и не входит в документы;"));
            continue;
        }
        const ComponentTexts texts = componentTexts(component, mapping);
        // Counted after the exclusions, so the warning below speaks only of components that go
        // into the documents.
        if (texts.set == FieldSet::Neither)
            ++withoutConvention;
        // Collects from all five texts; the warnings therefore name the component and the
        // character but not the field.
        QStringList missing;
        element.name = windows1251Text(texts.name, &missing);
        element.supplyDocument = windows1251Text(texts.supplyDocument, &missing);
        element.note = windows1251Text(texts.note, &missing);
        element.kindSingular = windows1251Text(texts.kindSingular, &missing);
        element.kindPlural = windows1251Text(texts.kindPlural, &missing);
        element.adjust = texts.adjust;
        for (const QString& character : missing) {
            log.warning(named() + u(": символа \"") + character +
                        u("\" нет в кодировке Windows-1251; записан \"?\";"));
        }
        // Reached only with `keepDnp`, since such parts were passed over above otherwise. The
        // fixed note replaces the component's own.
        if (component.dnp) {
            element.note = u("Не устанавливать");
            element.inSpecification = false;
        }
        // Two independent reasons with the same effect. `inSpecification` is left alone, so being
        // kept out of the parts list does not by itself keep a part out of the specification.
        if (component.excludeFromBoard || texts.notInPartsList)
            element.inPartsList = false;
        reading.add(std::move(element));
    }
    // One warning for the whole file instead of one for each component. It does not mark the block
    // as incomplete, because these components still got a name where they had a value or
    // description.
    if (withoutConvention > 0)
        log.warning(u("Файл \"") + reading.path() + u("\": у ") +
                    QString::number(withoutConvention) +
                    u(" компонент(ов) нет полей \"Тип\", \"Наименование\", \"Документ\" "
                      "(набор А) и \"Группа\", \"Марка\", \"Класс точности\", \"Стандарт\", "
                      "\"Исключён из ПЭ\" (набор Б); их наименование взято из значения (Value) "
                      "и описания (Description), документ на поставку пуст;"));
}

}  // namespace input
}  // namespace bom2eskd
