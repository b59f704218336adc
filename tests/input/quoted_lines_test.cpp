/*
 * Pins down how one text line of a parts report turns into an Element, and which words select a
 * report reader. A table drives the first check: each row's text goes through
 * input::readQuotedLine with its separator, and the resulting fields, status and log text are
 * compared with the row. Damaged lines are part of the contract, so the table also fixes which
 * fields survive when a record breaks off and which error is logged. The second check asks
 * input::findFormat for the two known words and for near misses.
 */
#include "input/quoted_lines.h"

#include "input/formats.h"
#include "model/element.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "element_builder.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

// The literals are UTF-8 with Cyrillic text, which a Latin-1 conversion would garble. An empty
// literal compares equal to a null QString, so rows with "" also match fields that were never set.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Passed in as the owning block for each row; the element must carry it even when the line is
// rejected.
const char kBlock[] = "АБВГ.668374.050";

/// One report line and the element it gives, with the log line written (empty for none).
struct LineCase {
    // Shown by SCOPED_TRACE, so that a failing row can be found in the table.
    const char* what;
    // Either '@' or a tab. Just the chosen one splits the line; the other is ordinary text.
    char separator;
    const char* line;
    // Accepted does not mean complete: a quoted record that breaks off early is still Accepted,
    // with an error logged. Excluded is for lines without a quote and for full records whose
    // designator has no letters or holds reserved ones.
    ElementStatus status;
    const char* refLetters;
    // 0 when the digits do not fit, as for C99999999999, or when the record breaks off before its
    // second separator.
    quint32 refNumber;
    // Behaves like a signed 32-bit read stored as unsigned: -1 becomes 4294967295, while
    // 4000000000 does not fit and gives 0, just as text that is not a number does.
    quint32 quantity;
    const char* explanation;
    const char* name;
    const char* supplyDocument;
    // Held without its line end, which the test adds before comparing.
    const char* log;
};

TEST(ElementFromLine, ReadsEveryFieldOrReportsTheLine) {
    // The number in brackets in an error tells how far the record got: 1 with no separator, 2 with
    // nothing after the first one, 3 with a quantity but no second separator. Until that second
    // separator is found the number and the quantity stay 0, so "R5"@"3" keeps just the letter R.
    // The error shows the line trimmed but with its quotes.
    const LineCase cases[] = {
        {"pcad record", '@', "\"C12\"@\"1\"@\"\\К10-17б\\ОЖО.460.107ТУ\"\n",
         ElementStatus::Accepted, "C", 12, 1, "", "К10-17б", "ОЖО.460.107ТУ", ""},
        {"ad record", '\t', "\"C12\"\t\"1\"\t\"\\К10-17б\\ОЖО.460.107ТУ\"\n",
         ElementStatus::Accepted, "C", 12, 1, "", "К10-17б", "ОЖО.460.107ТУ", ""},
        {"explanation, name and supply document", '@',
         "\"DA1\"@\"2\"@\"Стабилизатор\\LM2596S-5.0\\Texas Instruments\"\n",
         ElementStatus::Accepted, "DA", 1, 2, "Стабилизатор", "LM2596S-5.0", "Texas Instruments",
         ""},
        {"one quote is enough", '@', "R3@4@\\Р1-12\\ТУ\"\n", ElementStatus::Accepted, "R", 3, 4, "",
         "Р1-12", "ТУ", ""},
        {"no line end", '\t', "\"R3\"\t\"4\"\t\"\\Р1-12\\ТУ\"", ElementStatus::Accepted, "R", 3, 4,
         "", "Р1-12", "ТУ", ""},
        {"empty line", '@', "\n", ElementStatus::Excluded, "", 0, 0, "", "", "",
         "ERROR: Неверный формат строки : {}"},
        {"text without a quote", '\t', "  Bill of materials\n", ElementStatus::Excluded, "", 0, 0,
         "", "", "", "ERROR: Неверный формат строки : {Bill of materials}"},
        {"only quotes", '@', "\"\"\n", ElementStatus::Accepted, "", 0, 0, "", "", "",
         "ERROR: Неожиданное окончание записи (1) : {\"\"}"},
        {"designator without a separator keeps its letters only", '@', " \"R5\" \n",
         ElementStatus::Accepted, " R ", 0, 0, "", "", "",
         "ERROR: Неожиданное окончание записи (1) : {\"R5\"}"},
        {"ends after the first separator", '@', "\"R5\"@\n", ElementStatus::Accepted, "R", 0, 0, "",
         "", "", "ERROR: Неожиданное окончание записи (2) : {\"R5\"@}"},
        {"ends after the first separator and a quote", '@', "\"R5\"@\"\n", ElementStatus::Accepted,
         "R", 0, 0, "", "", "", "ERROR: Неожиданное окончание записи (2) : {\"R5\"@\"}"},
        {"no second separator", '@', "\"R5\"@\"3\"\n", ElementStatus::Accepted, "R", 0, 0, "", "",
         "", "ERROR: Неожиданное окончание записи (3) : {\"R5\"@\"3\"}"},
        {"ad line with '@' separators", '\t', "\"R5\"@\"3\"@\"\\Р1-12\\ТУ\"\n",
         ElementStatus::Accepted, "R@@\\Р-\\ТУ", 0, 0, "", "", "",
         "ERROR: Неожиданное окончание записи (1) : {\"R5\"@\"3\"@\"\\Р1-12\\ТУ\"}"},
        {"ends after the second separator", '@', "\"R5\"@\"3\"@\n", ElementStatus::Accepted, "R", 5,
         3, "", "", "", ""},
        {"description without backslash", '@', "\"R5\"@\"3\"@\"Р1-12\"\n", ElementStatus::Accepted,
         "R", 5, 3, "Р1-12", "", "", ""},
        {"description with one backslash", '@', "\"R5\"@\"3\"@\"a\\Р1-12\"\n",
         ElementStatus::Accepted, "R", 5, 3, "a", "Р1-12", "", ""},
        {"further backslashes stay in the supply document", '@', "\"R5\"@\"3\"@\"a\\b\\c\\d\\\"\n",
         ElementStatus::Accepted, "R", 5, 3, "a", "b", "c\\d\\", ""},
        {"separators inside the description", '@', "\"X1\"@\"1\"@\"a@b\\c@d\\e@f\"\n",
         ElementStatus::Accepted, "X", 1, 1, "a@b", "c@d", "e@f", ""},
        {"ad: tabs after the second stay in the description", '\t',
         "\"X1\"\t\"1\"\t\"a\tb\\c\\\t\"\n", ElementStatus::Accepted, "X", 1, 1, "a\tb", "c", "\t",
         ""},
        {"pcad: a tab is an ordinary character", '@', "\"X\t1\"@\"1\"@\"\\c\\d\"\n",
         ElementStatus::Accepted, "X\t", 1, 1, "", "c", "d", ""},
        {"a double quote inside a name is lost", '@',
         "\"COMPO1\"@\"1\"@\"\\Экран\\ООО \"Элтех\"\"\n", ElementStatus::Accepted, "COMPO", 1, 1,
         "", "Экран", "ООО Элтех", ""},
        {"a lone carriage return stays", '@', "\"C1\"@\"1\"@\"\\К10-17\\ТУ\r\"\n",
         ElementStatus::Accepted, "C", 1, 1, "", "К10-17", "ТУ\r", ""},
        {"digits only", '@', "\"12\"@\"1\"@\"\\Контакт\\\"\n", ElementStatus::Excluded, "", 12, 1,
         "", "Контакт", "", ""},
        {"empty designator", '@', "\"\"@\"1\"@\"\\Контакт\\\"\n", ElementStatus::Excluded, "", 0, 1,
         "", "Контакт", "", ""},
        {"test point", '@', "\"KT3\"@\"1\"@\"\\Точка\\\"\n", ElementStatus::Excluded, "KT", 3, 1,
         "", "Точка", "", ""},
        {"fiducial REF", '\t', "\"REF1\"\t\"1\"\t\"\\Знак\\\"\n", ElementStatus::Excluded, "REF", 1,
         1, "", "Знак", "", ""},
        {"fiducial REF_P", '\t', "\"REF_P2\"\t\"1\"\t\"\\Знак\\\"\n", ElementStatus::Excluded,
         "REF_P", 2, 1, "", "Знак", "", ""},
        {"fiducial REF_G", '@', "\"REF_G2\"@\"1\"@\"\\Знак\\\"\n", ElementStatus::Excluded, "REF_G",
         2, 1, "", "Знак", "", ""},
        {"unused", '@', "\"UNUZED5\"@\"1\"@\"\\1564ЛА3\\ТУ\"\n", ElementStatus::Excluded, "UNUZED",
         5, 1, "", "1564ЛА3", "ТУ", ""},
        {"reserved letters anywhere", '@', "\"SKT1\"@\"1\"@\"\\Гнездо\\\"\n",
         ElementStatus::Excluded, "SKT", 1, 1, "", "Гнездо", "", ""},
        {"reserved letters are case-sensitive", '@', "\"kt3\"@\"1\"@\"\\Точка\\\"\n",
         ElementStatus::Accepted, "kt", 3, 1, "", "Точка", "", ""},
        {"COMPO is kept", '@', "\"COMPO1\"@\"4\"@\"\\Винт М3\\\"\n", ElementStatus::Accepted,
         "COMPO", 1, 4, "", "Винт М3", "", ""},
        {"point in the designator", '@', "\"DA1.2\"@\"1\"@\"\\a\\b\"\n", ElementStatus::Accepted,
         "DA.", 12, 1, "", "a", "b", ""},
        {"letters after digits", '@', "\"R1A\"@\"1\"@\"\\a\\b\"\n", ElementStatus::Accepted, "RA",
         1, 1, "", "a", "b", ""},
        {"designator number too long", '@', "\"C99999999999\"@\"1\"@\"\\a\\b\"\n",
         ElementStatus::Accepted, "C", 0, 1, "", "a", "b", ""},
        {"quantity not a number", '@', "\"C1\"@\"abc\"@\"\\a\\b\"\n", ElementStatus::Accepted, "C",
         1, 0, "", "a", "b", ""},
        {"empty quantity", '@', "\"C1\"@\"\"@\"\\a\\b\"\n", ElementStatus::Accepted, "C", 1, 0, "",
         "a", "b", ""},
        {"negative quantity taken as unsigned", '@', "\"C1\"@\"-1\"@\"\\a\\b\"\n",
         ElementStatus::Accepted, "C", 1, 4294967295u, "", "a", "b", ""},
        {"largest signed quantity", '@', "\"C1\"@\"2147483647\"@\"\\a\\b\"\n",
         ElementStatus::Accepted, "C", 1, 2147483647u, "", "a", "b", ""},
        {"quantity beyond signed 32 bits", '@', "\"C1\"@\"4000000000\"@\"\\a\\b\"\n",
         ElementStatus::Accepted, "C", 1, 0, "", "a", "b", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh capture per row, so that one row's error cannot show up in the next.
        LogCapture log;
        const Element e =
            input::readQuotedLine(u(c.line), QLatin1Char(c.separator), u(kBlock), log);
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.refLetters, u(c.refLetters));
        EXPECT_EQ(e.refNumber, c.refNumber);
        EXPECT_EQ(e.quantity, c.quantity);
        EXPECT_EQ(e.explanation, u(c.explanation));
        EXPECT_EQ(e.name, u(c.name));
        EXPECT_EQ(e.supplyDocument, u(c.supplyDocument));
        EXPECT_EQ(e.decimalNumber, u(kBlock));
        // An empty expectation means that nothing was written, not even a line end.
        const QString expectedLog = *c.log ? u(c.log) + QLatin1Char('\n') : QString();
        EXPECT_EQ(log.text(), expectedLog);
    }
}

// Words are matched exactly: another case or a stray blank finds no format.
TEST(ReportFormats, TheProjectFileWordsNameOneReaderEach) {
    const input::Format* const pcad = input::findFormat(QStringLiteral("pcad"));
    const input::Format* const ad = input::findFormat(QStringLiteral("ad"));
    // Both pointers are dereferenced below, so the test has to stop here on null.
    ASSERT_NE(pcad, nullptr);
    ASSERT_NE(ad, nullptr);
    EXPECT_NE(pcad, ad);
    EXPECT_STREQ(pcad->name, "pcad");
    EXPECT_STREQ(ad->name, "ad");
    for (const char* word : {"PCAD", "Ad", "", " pcad", "pcad ", "orcad"})
        EXPECT_EQ(input::findFormat(QString::fromUtf8(word)), nullptr) << word;
}

}  // namespace
