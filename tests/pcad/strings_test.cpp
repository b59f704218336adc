// Strings of the documents and canvases as P-CAD writes them.

#include "pcad/strings.h"

#include <gtest/gtest.h>

using namespace bom2eskd;

namespace {

// The string to write, its expected form with the enclosing quotes, and the expected return value
// of appendString().
struct StringCase {
    const char* text;
    const char* written;
    int quotes;
};

// The count returned covers only double quotes inside the text: neither the enclosing pair nor the
// backslashes add to it, so a\"b gives 1.
TEST(PcadString, BackslashesAndDoubleQuotesAreEscaped) {
    const StringCase cases[] = {
        {"", "\"\"", 0},
        {"Конденсаторы", "\"Конденсаторы\"", 0},
        {"(Default)", "\"(Default)\"", 0},
        {"C:\\PROGRAM FILES\\P-CAD 2006", "\"C:\\\\PROGRAM FILES\\\\P-CAD 2006\"", 0},
        {"\\", "\"\\\\\"", 0},
        {"ТУ\\\\", "\"ТУ\\\\\\\\\"", 0},
        {"Резистор \"Р1-12\"", "\"Резистор \\\"Р1-12\\\"\"", 2},
        {"\"", "\"\\\"\"", 1},
        {"a\\\"b", "\"a\\\\\\\"b\"", 1},
        {"«Элтех» 'А'", "\"«Элтех» 'А'\"", 0},
    };
    for (const StringCase& c : cases) {
        // Starting from text already in `out` shows that appendString() adds to it and does not
        // replace it.
        QString out = QStringLiteral("(text ");
        EXPECT_EQ(pcad::appendString(out, QString::fromUtf8(c.text)), c.quotes) << c.text;
        EXPECT_EQ(out, QStringLiteral("(text ") + QString::fromUtf8(c.written)) << c.text;
        EXPECT_EQ(pcad::quotedString(QString::fromUtf8(c.text)), QString::fromUtf8(c.written));
    }
}

}  // namespace
