/*
 * Judges from the raw bytes alone whether an input is UTF-8 and, if so, logs a warning without
 * changing the bytes. One pass steps from sequence to sequence, and the first malformed one
 * settles the answer as no.
 */
#include "base/encoding_check.h"

#include "base/run_log.h"

namespace bom2eskd {

namespace encoding {

namespace {

bool isContinuation(uchar byte) {
    return (byte & 0xC0) == 0x80;
}

/// Length of the well-formed UTF-8 sequence that starts at `at` (a byte from 0x80 up), or 0.
int sequenceLength(const QByteArray& bytes, int at) {
    const uchar lead = static_cast<uchar>(bytes[at]);
    // Lowest and highest second byte per lead byte rule out overlong forms and surrogates.
    uchar low = 0x80, high = 0xBF;
    int length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        // F4 90 would start U+110000, past the last Unicode character, so the second byte stops at
        // 0x8F.
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Checked before any later byte is read; a sequence cut off by the end of the input counts as
    // malformed.
    if (at + length > bytes.size())
        return 0;
    const uchar second = static_cast<uchar>(bytes[at + 1]);
    if (second < low || second > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(static_cast<uchar>(bytes[at + i])))
            return 0;
    }
    return length;
}

}  // namespace

bool looksLikeUtf8(const QByteArray& bytes) {
    // The mark alone decides, whatever bytes follow it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    int cyrillic = 0;
    for (int at = 0; at < bytes.size();) {
        const uchar byte = static_cast<uchar>(bytes[at]);
        if (byte < 0x80) {
            ++at;
            continue;
        }
        const int length = sequenceLength(bytes, at);
        if (length == 0)
            return false;
        if (length == 2 && (byte == 0xD0 || byte == 0xD1))
            ++cyrillic;
        at += length;
    }
    // Plain ASCII counts 0 and fails; D0 94 D0 B0 is well formed but counts only 2 of the 3
    // needed.
    return cyrillic >= kMinCyrillicSequences;
}

void warnIfUtf8(RunLog& log, const QString& path, const QByteArray& bytes) {
    if (!looksLikeUtf8(bytes))
        return;
    log.warning(QString::fromUtf8("Файл \"") + path +
                QString::fromUtf8("\" похож на текст в кодировке UTF-8, а читается в кодовой "
                                  "странице 1251; экспортируйте его в кодировке Windows-1251;"));
}

}  // namespace encoding

}  // namespace bom2eskd
