/*
 * Writes text as a double-quoted, backslash-escaped string, either appended to a QString in
 * unescaped runs or written byte by byte through a raw pointer into room the caller has sized
 * beforehand.
 */
#include "pcad/strings.h"

namespace bom2eskd {

namespace pcad {

int appendString(QString& out, const QString& text) {
    out += QLatin1Char('"');
    int quotes = 0;
    const QChar* const begin = text.constData();
    const QChar* const end = begin + text.size();
    const QChar* run = begin;  // start of the part not yet appended
    for (const QChar* at = begin; at != end; ++at) {
        const bool quote = *at == QLatin1Char('"');
        if (!quote && *at != QLatin1Char('\\'))
            continue;
        quotes += quote ? 1 : 0;
        // For a"b this appends a, then the backslash follows; run now starts at the quote, so the
        // append after the loop adds "b.
        out.append(run, static_cast<int>(at - run));
        out += QLatin1Char('\\');
        run = at;  // the character itself follows its backslash
    }
    out.append(run, static_cast<int>(end - run));
    out += QLatin1Char('"');
    return quotes;
}

char* writeString(char* out, const QByteArray& encoded, int& quotes) {
    *out++ = '"';
    for (const char byte : encoded) {
        const bool quote = byte == '"';
        if (quote || byte == '\\') {
            quotes += quote ? 1 : 0;
            *out++ = '\\';  // the byte itself follows its backslash
        }
        *out++ = byte;
    }
    *out++ = '"';
    return out;
}

char* writeString(char* out, const QString& text, const uchar* bytes, int& quotes) {
    *out++ = '"';
    for (const QChar c : text) {
        // Indexed by the whole UTF-16 unit, so the table needs 65536 entries.
        const char byte = static_cast<char>(bytes[c.unicode()]);
        // Bytes already written and quotes already counted stay as they are, so a caller that
        // starts over has to reset both.
        if (byte == 0)
            return nullptr;
        const bool quote = byte == '"';
        if (quote || byte == '\\') {
            quotes += quote ? 1 : 0;
            *out++ = '\\';
        }
        *out++ = byte;
    }
    *out++ = '"';
    return out;
}

QString quotedString(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    appendString(out, text);
    return out;
}

}  // namespace pcad

}  // namespace bom2eskd
