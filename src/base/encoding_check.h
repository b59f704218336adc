#pragma once

#include <QByteArray>
#include <QString>

namespace bom2eskd {

class RunLog;

/// The check for inputs exported in UTF-8 instead of Windows-1251, a common export mistake:
/// such a file is still read as Windows-1251, but the run log says so.
namespace encoding {

/// Whether the bytes look like UTF-8 text: they begin with the UTF-8 byte-order mark, or every
/// byte from 0x80 up belongs to a well-formed UTF-8 sequence and at least
/// kMinCyrillicSequences of them are two-byte Cyrillic letters (lead byte 0xD0 or 0xD1).
/// Windows-1251 Cyrillic text almost never passes: its letters are 0xC0 to 0xFF and are
/// rarely followed by the bytes 0x80 to 0xBF that a UTF-8 sequence needs.
bool looksLikeUtf8(const QByteArray& bytes);

/// The fewest two-byte Cyrillic sequences that make text without a byte-order mark UTF-8.
constexpr int kMinCyrillicSequences = 3;

/// Writes one "WARNING : " line naming the file when its bytes look like UTF-8.
void warnIfUtf8(RunLog& log, const QString& path, const QByteArray& bytes);

}  // namespace encoding

}  // namespace bom2eskd
