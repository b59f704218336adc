#pragma once

#include <QByteArray>
#include <QString>

namespace bom2eskd {

/// Strings of P-CAD ASCII files as P-CAD writes them: in double quotes, with the backslash
/// as escape character. The one writer of every string that goes into a document or canvas
/// (the canvas generator uses it too); the file name on a file's first line is written raw.
namespace pcad {

/// Appends `text` in double quotes, each backslash written as `\\` and each double quote
/// as `\"`. Returns the number of double quotes in `text`: how P-CAD reads `\"` is not
/// confirmed, so callers warn about quotes that came from the input.
int appendString(QString& out, const QString& text);

/// The most bytes writeString() writes for the bytes `encoded`: room for every one escaped.
inline int mostStringBytes(const QByteArray& encoded) {
    return 2 * encoded.size() + 2;
}

/// Writes a text as appendString() writes it, from its Windows-1251 bytes `encoded` (in which a
/// backslash and a double quote are the bytes of ASCII), to the room at `out` of at least
/// mostStringBytes(encoded) bytes. Gives the end of what it wrote and adds the number of double
/// quotes to `quotes`. For writers that make room for a whole record at once.
char* writeString(char* out, const QByteArray& encoded, int& quotes);

/// Writes `text` as writeString() above writes its Windows-1251 bytes, encoding it by the byte
/// table `bytes` (see windows1251BytesOfCharacters()) as it goes, to the room at `out` of at least
/// 2 * text.size() + 2 bytes. Null when a character of `text` has no byte in the table (it must
/// then be encoded whole by the codec); else the end of what it wrote, its double quotes added
/// to `quotes`.
char* writeString(char* out, const QString& text, const uchar* bytes, int& quotes);

/// `text` as a quoted string, as appendString() writes it.
QString quotedString(const QString& text);

}  // namespace pcad

}  // namespace bom2eskd
