// Records written straight into a block of Windows-1251 bytes are exactly the bytes of records
// built from whole texts and encoded whole.

#include <gtest/gtest.h>

#include "test_support.h"

#include <QTextCodec>

#include <climits>

#include "base/cp1251_codec.h"
#include "pcad/records.h"
#include "straightforward.h"

using namespace bom2eskd;

namespace {

TEST(RecordText, TextAndLineRecordsMatchWholeTextBuilding) {
    const int numbers[] = {0, 1, 9, 10, 259, -1, -27, 100000, INT_MAX, INT_MIN};
    const double reals[] = {0, 27, 258.7, -0.3, 1e7, 123456789.0};
    QByteArray block = "start\n";
    QString expected = QStringLiteral("start\n");
    for (const int x : numbers) {
        for (const int y : numbers) {
            // Some texts hold characters that Windows-1251 lacks (one outside the BMP).
            const char* const tails[] = {"", "日本", "\xF0\x9F\x98\x80", "€"};
            const QString text = QString::fromUtf8("Резистор \"±\" \\ ") + QString::number(x) +
                                 QString::fromUtf8(tails[(x ^ y) & 3]);
            pcad::appendTextRecord(block, x, y, text, (x ^ y) & 1);
            expected += straightforward::textRecord(x, y, text, (x ^ y) & 1);
            const qint64 number = qint64(x) * y;
            pcad::appendNumberRecord(block, x, y, number);
            expected += straightforward::textRecord(x, y, QString::number(number), false);
        }
        for (const double y : reals) {
            pcad::appendLineRecord(block, x, y, ~x, -y);
            expected += straightforward::lineRecord(x, y, ~x, -y);
        }
    }
    EXPECT_EQ(block, windows1251()->fromUnicode(expected));
}

}  // namespace
