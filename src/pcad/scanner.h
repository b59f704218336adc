#pragma once

#include <QByteArray>

namespace bom2eskd {

namespace pcad {

/// The one scanner of the strings and lists of P-CAD ASCII, under the sheet reader, the canvas
/// copy and the canvas field editing, so that all of them read a string alike. A string stands
/// in double quotes; inside it `\\` is a backslash and `\"` a double quote, as P-CAD writes them,
/// and any other backslash stands for itself ("C:\dir" is `C:\dir`). The file name after the
/// file's first keyword is raw: its first double quote closes it. A list is a pair of
/// parentheses; those inside strings do not count. Works on bytes (Windows-1251): every
/// character of the syntax is ASCII.

/// The index of the double quote that closes the string opened at `open` in the `size` bytes
/// at `data`, or -1 when it is never closed; `escaped` is set when the string holds an escape
/// (`\\` or `\"`, which its value resolves). A `raw` string has no escapes.
int stringEnd(const char* data, int size, int open, bool raw, bool& escaped);

/// The same for a string of `bytes` that is not raw.
inline int stringEnd(const QByteArray& bytes, int open) {
    bool escaped = false;
    return stringEnd(bytes.constData(), bytes.size(), open, false, escaped);
}

/// The bytes a string stands for: its `length` bytes between the quotes at `content`, with
/// `\\` and `\"` resolved and any other backslash kept.
QByteArray stringValue(const char* content, int length);

/// The index after the parenthesis that closes the list opened at `open` in `bytes`, strings
/// not counting; -1 when it is never closed.
int listEnd(const QByteArray& bytes, int open);

}  // namespace pcad

}  // namespace bom2eskd
