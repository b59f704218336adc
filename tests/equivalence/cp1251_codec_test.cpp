// The table-driven Windows-1251 codec converts exactly as the system's Windows-1251 codec.

#include <QTextCodec>

#include <gtest/gtest.h>

#include "base/cp1251_codec.h"
#include "base/run_log.h"
#include "random_elements.h"

using namespace bom2eskd;

namespace {

// Holds the codec that windows1251() returns to the results of the one Qt finds by name: first
// single bytes, then single UTF-16 units, then seeded random mixtures. The system codec is the
// reference throughout, so its treatment of characters without a byte is the expected result too.
QTextCodec* systemCodec() {
    return QTextCodec::codecForName("Windows-1251");
}

// The cast gives null if windows1251() returns another codec, in which case the comparisons below
// would no longer exercise Cp1251Codec.
TEST(Cp1251Codec, TheRunLogCodecIsTheFastOne) {
    EXPECT_NE(dynamic_cast<Cp1251Codec*>(windows1251()), nullptr);
}

TEST(Cp1251Codec, EveryByteDecodesAsTheSystemCodecDecodesIt) {
    QTextCodec* fast = windows1251();
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray one(1, static_cast<char>(byte));
        EXPECT_EQ(fast->toUnicode(one), systemCodec()->toUnicode(one)) << byte;
        all += one;
    }
    // All 256 bytes in one call also show that neighbouring bytes do not affect each other.
    EXPECT_EQ(fast->toUnicode(all), systemCodec()->toUnicode(all));
}

TEST(Cp1251Codec, EveryCharacterEncodesAsTheSystemCodecEncodesIt) {
    QTextCodec* fast = windows1251();
    // The counter is an int because a ushort would wrap from 65535 to 0 and never end the loop.
    // The range includes the surrogates 0xD800 to 0xDFFF, each converted alone.
    for (int unit = 0; unit < 65536; ++unit) {
        const QString one(QChar(static_cast<ushort>(unit)));
        ASSERT_EQ(fast->fromUnicode(one), systemCodec()->fromUnicode(one)) << unit;
    }
}

TEST(Cp1251Codec, MixedTextsConvertAsWithTheSystemCodec) {
    // Cyrillic, Latin, signs, characters without a byte, surrogate pairs and lone halves.
    const QStringList pieces = {QString::fromUtf8("Конденсатор"),
                                QStringLiteral("C12"),
                                QString::fromUtf8("±5%"),
                                QString::fromUtf8("№ Ёё"),
                                QStringLiteral("\t\n"),
                                QString::fromUtf8("€‰"),
                                QString::fromUtf8("中"),
                                QString::fromUtf8("😀"),
                                QString(QChar(0xD800)),
                                QString(QChar(0)),
                                QString(QChar(0x98)),
                                QString::fromUtf8("…—")};
    QTextCodec* fast = windows1251();
    for (quint32 seed = 1; seed <= 2000; ++seed) {
        RandomElements random(seed);
        const QString text = random.text(pieces, 6);
        ASSERT_EQ(fast->fromUnicode(text), systemCodec()->fromUnicode(text)) << seed;
        QByteArray bytes;
        // The length is drawn once, in the initializer; a draw in the condition would change the
        // bound on each pass.
        for (quint32 n = random.below(20); n > 0; --n)
            bytes += static_cast<char>(random.below(256));
        ASSERT_EQ(fast->toUnicode(bytes), systemCodec()->toUnicode(bytes)) << seed;
        // Conversions in pieces, with a state.
        QTextCodec::ConverterState fastState;
        // Each codec gets its own state, new for every seed, since a conversion can leave a
        // pending surrogate half there for the next call.
        QTextCodec::ConverterState systemState;
        ASSERT_EQ(fast->fromUnicode(text.constData(), text.size(), &fastState),
                  systemCodec()->fromUnicode(text.constData(), text.size(), &systemState))
            << seed;
    }
}

}  // namespace
