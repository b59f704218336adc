/*
 * Finds where strings and lists end by walking the bytes in a loop, without recursion or copying;
 * listEnd() leaps over strings through stringEnd(), and stringValue() pairs backslashes by the
 * same rule, so the two agree on what is escaped.
 */
#include "pcad/scanner.h"

#include <cstring>

namespace bom2eskd {

namespace pcad {

int stringEnd(const char* data, int size, int open, bool raw, bool& escaped) {
    const char* from = data + open + 1;
    const auto* quote =
        static_cast<const char*>(std::memchr(from, '"', static_cast<size_t>(size - open - 1)));
    // Mostly no backslash stands before the next quote: that quote closes the string.
    if (quote && (raw || !std::memchr(from, '\\', static_cast<size_t>(quote - from))))
        return static_cast<int>(quote - data);
    for (int k = open + 1; k < size; ++k) {
        const char ch = data[k];
        if (ch == '"')
            return k;
        // Both bytes of a pair are stepped over at once, so in `"a\\"` the second backslash cannot
        // escape the quote after it, which closes the string. `escaped` is only ever set here, so
        // callers pass it in as false.
        if (!raw && ch == '\\' && k + 1 < size && (data[k + 1] == '\\' || data[k + 1] == '"')) {
            escaped = true;
            ++k;
        }
    }
    return -1;
}

QByteArray stringValue(const char* content, int length) {
    QByteArray value;
    value.reserve(length);
    for (int k = 0; k < length; ++k) {
        if (content[k] == '\\' && k + 1 < length &&
            (content[k + 1] == '\\' || content[k + 1] == '"'))
            ++k;
        value += content[k];
    }
    return value;
}

int listEnd(const QByteArray& bytes, int open) {
    const char* const data = bytes.constData();
    const int size = bytes.size();
    int depth = 0;
    for (int c = open; c < size; ++c) {
        const char ch = data[c];
        if (ch == '"') {
            bool escaped = false;
            // Leaves `c` on the closing quote, so the loop's own step moves past it.
            c = stringEnd(data, size, c, false, escaped);
            if (c < 0)
                return -1;
        } else if (ch == '(') {
            ++depth;
        } else if (ch == ')' && --depth == 0) {
            // For `(a (b))` opened at 0 the depth runs 1, 2, 1, 0 and the result is 7.
            return c + 1;
        }
    }
    return -1;
}

}  // namespace pcad

}  // namespace bom2eskd
