#include "base/cp1251_codec.h"

#include <cstring>

namespace bom2eskd {

Cp1251Codec::Cp1251Codec(QTextCodec* system) : system_(system) {
    std::memset(toUnicode_, 0, sizeof toUnicode_);
    std::memset(fromUnicode_, 0, sizeof fromUnicode_);
    // Byte 0 and character 0 stay with the system codec (0 marks "not in the table").
    for (int byte = 1; byte < 256; ++byte) {
        const char in = static_cast<char>(byte);
        const QString text = system_->toUnicode(&in, 1);
        if (text.size() != 1)
            continue;
        const QChar c = text.at(0);
        // Only characters that come back as the same byte are mapped both ways.
        if (c.unicode() == 0 || system_->fromUnicode(text) != QByteArray(1, in))
            continue;
        toUnicode_[byte] = c.unicode();
        fromUnicode_[c.unicode()] = static_cast<uchar>(byte);
    }
}

QByteArray Cp1251Codec::name() const {
    return QByteArrayLiteral("bom2eskd-Windows-1251");
}

int Cp1251Codec::mibEnum() const {
    return -2251;  // private: lookups by the standard number find the system codec
}

QString Cp1251Codec::convertToUnicode(const char* in, int length, ConverterState* state) const {
    if (state)  // conversions in pieces keep the system codec's state: left to it
        return system_->toUnicode(in, length, state);
    QString text(length, Qt::Uninitialized);
    QChar* out = text.data();
    for (int i = 0; i < length; ++i) {
        const ushort c = toUnicode_[static_cast<uchar>(in[i])];
        if (c == 0)
            return system_->toUnicode(in, length, state);
        out[i] = QChar(c);
    }
    return text;
}

QByteArray Cp1251Codec::convertFromUnicode(const QChar* in, int length,
                                           ConverterState* state) const {
    if (state)
        return system_->fromUnicode(in, length, state);
    QByteArray bytes(length, Qt::Uninitialized);
    char* out = bytes.data();
    for (int i = 0; i < length; ++i) {
        const uchar byte = fromUnicode_[in[i].unicode()];
        if (byte == 0)
            return system_->fromUnicode(in, length, state);
        out[i] = static_cast<char>(byte);
    }
    return bytes;
}

namespace {

Cp1251Codec* tableCodec() {
    static Cp1251Codec* const cp1251 = [] {
        QTextCodec* system = QTextCodec::codecForName("Windows-1251");
        return system ? new Cp1251Codec(system) : nullptr;
    }();
    return cp1251;
}

}  // namespace

QTextCodec* windows1251() {
    return tableCodec();
}

const uchar* windows1251BytesOfCharacters() {
    const Cp1251Codec* codec = tableCodec();
    return codec ? codec->bytesOfCharacters() : nullptr;
}

const ushort* windows1251CharactersOfBytes() {
    const Cp1251Codec* codec = tableCodec();
    return codec ? codec->charactersOfBytes() : nullptr;
}

}  // namespace bom2eskd
