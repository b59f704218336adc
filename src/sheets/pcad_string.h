#pragma once

#include <QString>

namespace bom2eskd {

/// Strings of P-CAD ASCII files as P-CAD writes them: in double quotes, with the backslash
/// as escape character. The one writer of every string that goes into a document or canvas
/// (the canvas generator uses it too); the file name on a file's first line is written raw.
namespace pcadstring {

/// Appends `text` in double quotes, each backslash written as `\\` and each double quote
/// as `\"`. Returns the number of double quotes in `text`: how P-CAD reads `\"` is not
/// confirmed, so callers warn about quotes that came from the input.
int append(QString& out, const QString& text);

/// The most characters append() writes for `text`: room for every one escaped.
inline int mostCharacters(const QString& text) {
    return 2 * text.size() + 2;
}

/// Writes `text` as append() appends it to the room at `out`, which holds at least
/// mostCharacters(text) characters; gives the end of what it wrote, and adds the number of
/// double quotes in `text` to `quotes`. For writers that make room for a whole record at once.
QChar* write(QChar* out, const QString& text, int& quotes);

/// `text` as a quoted string, as append() writes it.
QString quoted(const QString& text);

}  // namespace pcadstring

}  // namespace bom2eskd
