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

/// `text` as a quoted string, as append() writes it.
QString quoted(const QString& text);

}  // namespace pcadstring

}  // namespace bom2eskd
