#include "sheets/text_fit.h"

#include <gtest/gtest.h>

using namespace bom2eskd;
using sheets::BreakRule;
using sheets::fitText;
using sheets::letteringWidth;

namespace {

TEST(TextFit, ATextOfMoreThanAHundredRowsLeavesTheRestUnbrokenOnItsLastRow) {
    // Far more than a sheet holds: a word of 200,000 letters, and 100,000 short words.
    const struct {
        const char* what;
        QString text;
        BreakRule rule;
        QString separator;
    } cases[] = {
        {"one word", QString(200000, QLatin1Char('N')), BreakRule::Blanks, QString()},
        {"words", QStringLiteral("N ").repeated(100000).trimmed(), BreakRule::Blanks,
         QStringLiteral(" ")},
        {"designators", QStringLiteral("C1, ").repeated(50000) + QStringLiteral("C1"),
         BreakRule::Designators, QStringLiteral(" ")},
    };
    const double width = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const sheets::FittedText fitted = fitText(c.text, width, c.rule);
        ASSERT_EQ(fitted.rows.size(), 100);
        for (int i = 0; i + 1 < fitted.rows.size(); ++i)
            EXPECT_LE(letteringWidth(fitted.rows[i]), width) << i;
        EXPECT_GT(letteringWidth(fitted.rows.last()), width);
        // Nothing is lost: the rows make the text again (blanks at breaks dropped).
        EXPECT_TRUE(fitted.rows.join(c.separator) == c.text);
        EXPECT_EQ(fitted.brokenWords.size(), 1);
    }
}

}  // namespace
