// Records appended piece by piece read exactly as records built from whole texts.

#include <gtest/gtest.h>

#include "test_support.h"

#include <climits>

#include "sheets/pcad_records.h"
#include "straightforward.h"

using namespace bom2eskd;

namespace {

TEST(RecordText, TextAndLineRecordsMatchWholeTextBuilding) {
    const int numbers[] = {0, 1, 9, 10, 259, -1, -27, 100000, INT_MAX, INT_MIN};
    const double reals[] = {0, 27, 258.7, -0.3, 1e7, 123456789.0};
    QString block = QStringLiteral("start\n");
    QString expected = block;
    for (const int x : numbers) {
        for (const int y : numbers) {
            const QString text = QString::fromUtf8("Резистор \"±\" \\ ") + QString::number(x);
            records::appendText(block, x, y, text, (x ^ y) & 1);
            expected += straightforward::textRecord(x, y, text, (x ^ y) & 1);
        }
        for (const double y : reals) {
            records::appendLine(block, x, y, ~x, -y);
            expected += straightforward::lineRecord(x, y, ~x, -y);
        }
    }
    EXPECT_EQ(block, expected);
}

}  // namespace
