/*
 * Quotes and escapes strings in one pass: append() grows the text to the worst case, lets write()
 * fill it through a raw pointer, then trims the rest.
 */
#include "sheets/pcad_string.h"

namespace bom2eskd {

namespace pcadstring {

QChar* write(QChar* out, const QString& text, int& quotes) {
    *out++ = QLatin1Char('"');
    const QChar* at = text.constData();
    const QChar* const end = at + text.size();
    for (; at != end; ++at) {
        const bool quote = *at == QLatin1Char('"');
        if (quote || *at == QLatin1Char('\\')) {
            quotes += quote ? 1 : 0;
            *out++ = QLatin1Char('\\');  // the character itself follows its backslash
        }
        *out++ = *at;
    }
    *out++ = QLatin1Char('"');
    return out;
}

int append(QString& out, const QString& text) {
    const int start = out.size();
    // For `a"b` this makes room for 8 characters; 6 get written. `text` must not be `out` itself,
    // which changes here.
    out.resize(start + mostCharacters(text));
    int quotes = 0;
    const QChar* const end = write(out.data() + start, text, quotes);
    out.resize(static_cast<int>(end - out.constData()));
    return quotes;
}

QString quoted(const QString& text) {
    QString out;
    append(out, text);
    return out;
}

}  // namespace pcadstring

}  // namespace bom2eskd
