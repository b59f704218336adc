/*
 * Lays out purchased lists through the ordering step and the generator, and checks the finished
 * sheets by where their texts stand. The tests build elements with item(), pass them to layOut,
 * and read the decoded sheets back as rows keyed by y and cells keyed by x. List rows step down by
 * 8 from 259, to 75 at the lowest on sheet 1 and 35 on later sheets. The name stands at 32, the
 * supply text at 143, the block at 277, its quantity at 331 and the total at 379. Expected
 * positions follow from these steps, so a change in spacing moves many of them.
 */
#include "documents/purchased_list_generator.h"
#include "documents/purchased_list_order.h"

#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "base/cp1251_codec.h"
#include "purchased_fixture.h"
#include "sheets/text_fit.h"
#include "test_support.h"

using namespace bom2eskd;
using sheets::letteringWidth;

namespace {

/// Orders and lays out the purchased list and returns the sheet texts, decoded (and the run
/// log's lines in `logLines`).
QStringList layOut(std::vector<Element> expanded, QStringList* logLines = nullptr) {
    // The log and the temporary folder are declared first, so they outlive the run context and the
    // generator that are built from them.
    LogCapture log;
    QTemporaryDir dir;
    // Ordering has to come before the generator: the tests hand in groups out of order and
    // duplicates of one block, and rely on their being sorted and merged here.
    const std::vector<Element> purchased = orderPurchasedList(std::move(expanded));
    const sheets::RunContext run{
        log, {dir.path() + QStringLiteral("/out")}, dir.path() + QStringLiteral("/canvas")};
    PurchasedListGenerator generator(run, purchased, topBlock());
    generator.writeSheet();
    QStringList sheets;
    // The generator hands out its sheets as windows-1251 bytes; once decoded, they can be searched
    // and compared as ordinary strings.
    for (const QByteArray& sheet : generator.sheets())
        sheets << windows1251()->toUnicode(sheet);
    // Read after writeSheet, so that the warnings given during layout are among the lines.
    if (logLines)
        *logLines = log.lines();
    return sheets;
}

/// Where a text stands: the sheet (from 1) and the row y; {0, 0} when it is nowhere.
std::pair<int, int> find(const QStringList& sheets, const QString& text) {
    // Sheets are searched in order and the first exact match wins, so a text that recurs is
    // reported where it first stands.
    for (int i = 0; i < sheets.size(); ++i) {
        for (const SheetRecord& r : parseSheet(sheets[i])) {
            if (!r.isLine && r.text == text)
                return {i + 1, r.y.toInt()};
        }
    }
    // Sheets count from 1, so {0, 0} can't be mistaken for a real place, and comparing it with an
    // expected position fails.
    return {0, 0};
}

/// The decimal number and quantity of the block rows at the given y values, sorted.
std::set<std::pair<QString, QString>> blockRows(const QString& sheet, std::vector<int> ys) {
    // A set forgets the order, so callers settle which rows are filled and which blocks appear
    // with which quantity, but not which block stands on which row. Two equal pairs would collapse
    // into one.
    std::set<std::pair<QString, QString>> rows;
    for (int y : ys) {
        Row row = rowAt(sheet, y);
        // A block row shows the same number in both quantity columns, whereas a total fills 379
        // alone.
        EXPECT_EQ(row[331], row[379]) << y;
        rows.insert({row[277], row[331]});
    }
    return rows;
}

/// The underline of a heading at x on row 259, under its letters.
QString underline(int x, const char* heading) {
    // The width is rounded to hundredths before x is added, and the line at 258.7 lies 0.3 below
    // the y of the row.
    const double end = x + std::round(letteringWidth(u(heading)) * 100) / 100;
    return QStringLiteral("(line (pt %1 258.7) (pt %2 258.7) )\n").arg(x).arg(end);
}

// Builds one text record as a sheet holds it. The text and the style go in through a single arg
// call, which replaces both markers in one pass, so a percent sign inside the text can't be taken
// for a marker.
QString textRecord(int x, int y, const char* text, const char* style = "12") {
    return QStringLiteral("(text (pt %1 %2) \"%3\" (textStyleRef \"GostB-%4\"))\n")
        .arg(x)
        .arg(y)
        .arg(u(text), QLatin1String(style));
}

// Compares the whole sheet, so an extra, absent or reordered record fails. The heading takes row
// 259, the kind word 251 together with the supply text, block and quantities, and the name 243.
// With a single block no total follows.
TEST(PurchasedSheet, OneCapacitorOfTheTopBlock) {
    const QStringList sheets = layOut({item().letters("C").name("К10-17").supply("ОЖ0.460.107ТУ")});
    ASSERT_EQ(sheets.size(), 1);
    // "Куда входит" names the top block for its own items too; one sheet: graph 1 names the
    // kind, "Лист" stays empty.
    const QString expected =
        textRecord(32, 259, "Конденсаторы") + underline(32, "Конденсаторы") +
        textRecord(32, 251, "Конденсатор") + textRecord(143, 251, "ОЖ0.460.107ТУ") +
        textRecord(277, 251, "АБВГ.468000.001") + textRecord(331, 251, "1") +
        textRecord(379, 251, "1") + textRecord(32, 243, "К10-17") +
        u("(text (pt 330 17.5) \"Ведомость покупных изделий\" (textStyleRef \"GostB-12\") "
          "(justify Center))\n");
    EXPECT_EQ(sheets[0], expected);
}

// An empty list yields no sheet, yet writeSheet still puts its opening and closing lines into the
// log.
TEST(PurchasedSheet, EmptyListGivesNoSheet) {
    LogCapture log;
    std::vector<Element> purchased;
    QTemporaryDir dir;
    const sheets::RunContext run{
        log, {dir.path() + QStringLiteral("/out")}, dir.path() + QStringLiteral("/canvas")};
    PurchasedListGenerator generator(run, purchased, topBlock());
    generator.writeSheet();
    EXPECT_TRUE(generator.sheets().isEmpty());
    const QStringList lines = log.lines();
    // Six opening lines and the closing one make at least seven; a shorter log stops the test
    // before its lines are picked apart.
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(
        lines.mid(0, 6),
        (QStringList{QString(), QString(73, QLatin1Char('#')),
                     u("###                   Генерация ведомости покупных                    "
                       "###"),
                     QString(73, QLatin1Char('#')), QString(), u("START {")}));
    EXPECT_EQ(lines.last(), u("} END "));
}

// In the kind-word form the first block stands beside the kind word, the second beside the name,
// and the others on rows of their own below. The third element keeps the default quantity, so the
// total is 2 + 4 + 1 = 7.
TEST(PurchasedSheet, KindWordEntryWithRowsOfThreeBlocks) {
    const QStringList sheets = layOut({
        item().letters("C").name("К10-17").block(subBlock(1)).quantity(2),
        item().letters("C").name("К10-17").block(subBlock(2)).quantity(4),
        item().letters("C").name("К10-17").block(subBlock(3)),
    });
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(rowYs(sheets[0]), (std::vector<int>{259, 251, 243, 235, 227}));
    EXPECT_EQ(rowAt(sheets[0], 251)[32], u("Конденсатор"));
    EXPECT_EQ(rowAt(sheets[0], 251)[143], u("ТУ"));
    EXPECT_EQ(rowAt(sheets[0], 243)[32], u("К10-17"));
    EXPECT_EQ(blockRows(sheets[0], {251, 243, 235}),
              (std::set<std::pair<QString, QString>>{
                  {subBlock(1), u("2")}, {subBlock(2), u("4")}, {subBlock(3), u("1")}}));
    EXPECT_EQ(rowAt(sheets[0], 227), (Row{{379, u("7")}}));
    // The line over a total stands 5 above the total's row, here 227 + 5 = 232.
    EXPECT_TRUE(sheets[0].contains(u("(line (pt 376 232) (pt 388 232) )\n")));
}

TEST(PurchasedSheet, QuantitiesTooWideForTheirColumnsAreBrokenAndTheRowsBelowMakeRoom) {
    // Ten digits are wider than a quantity column even in the small letters: broken after
    // seven, with a warning for each column; the next block's row and the total stand below
    // the broken quantity's second row, the total's own second row before the next entry.
    QStringList logLines;
    // 4294967294 + 2 is 4294967296, one more than the largest 32-bit value. The sum has to be kept
    // in a wider type, or the total would wrap round to 0.
    const QStringList sheets =
        layOut({item().letters("C").name("К10-17").block(subBlock(1)).quantity(4294967294u),
                item().letters("C").name("К10-17").block(subBlock(2)).quantity(2),
                item().letters("R").name("Р1-12").block(subBlock(1))},
               &logLines);
    ASSERT_EQ(sheets.size(), 1);
    // The pieces of a broken number start at 328 and 376, 3 to the left of where quantities that
    // fit stand.
    EXPECT_EQ(rowAt(sheets[0], 251), (Row{{32, u("Конденсатор")},
                                          {143, u("ТУ")},
                                          {277, subBlock(1)},
                                          {328, u("4294967")},
                                          {376, u("4294967")}}));
    EXPECT_EQ(rowAt(sheets[0], 243), (Row{{32, u("К10-17")}, {328, u("294")}, {376, u("294")}}));
    // The second block would normally share the name's row, but 243 already holds the digits 294
    // left over from the break, so it moves down to 235.
    EXPECT_EQ(rowAt(sheets[0], 235), (Row{{277, subBlock(2)}, {331, u("2")}, {379, u("2")}}));
    EXPECT_EQ(rowAt(sheets[0], 227), (Row{{376, u("4294967")}}));
    EXPECT_EQ(rowAt(sheets[0], 219), (Row{{376, u("296")}}));
    // The line is placed from the first row of the broken total, 227 + 5, not from its second row
    // at 219.
    EXPECT_TRUE(sheets[0].contains(u("(line (pt 376 232) (pt 388 232) )\n")));
    // The resistors' heading after the total's rows and the empty rows any total leaves.
    EXPECT_EQ(rowAt(sheets[0], 195)[32], u("Резисторы"));
    const QString warning =
        u("WARNING : Слово \"4294967294\" шире графы \"%1\" документа "
          "\"АБВГ.468000.001ВП\", лист 1: разорвано по краю графы; текст "
          "\"4294967294\";");
    // The first block's quantity stands in both columns, so the same word is reported under each
    // column's name.
    EXPECT_TRUE(logLines.contains(warning.arg(u("Количество на изделие"))));
    EXPECT_TRUE(logLines.contains(warning.arg(u("Количество всего"))));
    EXPECT_TRUE(logLines.contains(
        u("WARNING : Слово \"4294967296\" шире графы \"Количество всего\" документа "
          "\"АБВГ.468000.001ВП\", лист 1: разорвано по краю графы; текст \"4294967296\";")));
}

TEST(PurchasedSheet, KindWordEntryWithExplanationPutsBlockRowsOnConsecutiveRows) {
    // The first further-block row stands beside the name, the next beside the explanation,
    // the others below; then the total, one empty row, and the next entry.
    const QStringList sheets = layOut({
        item().letters("C").name("К10-17").explanation("0,1 мкФ").block(subBlock(1)),
        item().letters("C").name("К10-17").explanation("0,1 мкФ").block(subBlock(2)).quantity(2),
        item().letters("C").name("К10-17").explanation("0,1 мкФ").block(subBlock(3)).quantity(3),
        item().letters("C").name("К10-17").explanation("0,1 мкФ").block(subBlock(4)).quantity(4),
        item().letters("C").name("К73-17"),
    });
    ASSERT_EQ(sheets.size(), 1);
    const QString& s = sheets[0];
    // Blocks fill 251 to 227 and the total takes 219; rows 211 and 203 stay empty before the next
    // entry at 195.
    EXPECT_EQ(rowYs(s), (std::vector<int>{259, 251, 243, 235, 227, 219, 195}));
    EXPECT_EQ(rowAt(s, 243)[32], u("К10-17"));
    EXPECT_EQ(rowAt(s, 235)[35], u("0,1 мкФ"));
    EXPECT_EQ(blockRows(s, {251, 243, 235, 227}),
              (std::set<std::pair<QString, QString>>{{subBlock(1), u("1")},
                                                     {subBlock(2), u("2")},
                                                     {subBlock(3), u("3")},
                                                     {subBlock(4), u("4")}}));
    // 1 + 2 + 3 + 4, the first element having the default quantity.
    EXPECT_EQ(rowAt(s, 219), (Row{{379, u("10")}}));
    EXPECT_TRUE(s.contains(u("(line (pt 376 224) (pt 388 224) )\n")));
    // The second entry is in the plain form: the kind word is not repeated for it, so name, supply
    // text, block and quantities share one row.
    EXPECT_EQ(
        rowAt(s, 195),
        (Row{{32, u("К73-17")}, {143, u("ТУ")}, {277, topBlock()}, {331, u("1")}, {379, u("1")}}));
}

TEST(PurchasedSheet, KindWordEntryWithExplanationAndNoOtherBlock) {
    const QStringList sheets = layOut({
        item().letters("R").name("С2-33Н-0,25").explanation("1 кОм"),
        item().letters("R").name("С2-33Н-0,5"),
    });
    ASSERT_EQ(sheets.size(), 1);
    // The explanation at 235 ends the first entry, as one block needs no total row. Row 227 stays
    // empty and the plain entry follows at 219.
    EXPECT_EQ(rowYs(sheets[0]), (std::vector<int>{259, 251, 243, 235, 219}));
    EXPECT_EQ(rowAt(sheets[0], 251)[32], u("Резистор"));
    EXPECT_EQ(rowAt(sheets[0], 243), (Row{{32, u("С2-33Н-0,25")}}));
    // An explanation is indented by 3 from the name, 35 against 32.
    EXPECT_EQ(rowAt(sheets[0], 235), (Row{{35, u("1 кОм")}}));
    EXPECT_EQ(rowAt(sheets[0], 219)[32], u("С2-33Н-0,5"));
}

TEST(PurchasedSheet, PlainEntryWithExplanationLeavesAnEmptyRowBeforeEachBlockRow) {
    const QStringList sheets = layOut({
        item()
            .letters("DD")
            .name("1564ЛА3")
            .explanation("Логика")
            .supply("бК0.347.364ТУ")
            .quantity(2),
        item()
            .letters("DD")
            .name("1564ЛА3")
            .explanation("Логика")
            .supply("бК0.347.364ТУ")
            .block(subBlock(1))
            .quantity(3),
        item()
            .letters("DD")
            .name("1564ЛА3")
            .explanation("Логика")
            .supply("бК0.347.364ТУ")
            .block(subBlock(2))
            .quantity(5),
        item().letters("DD").name("1564ЛЕ1").supply("бК0.347.364ТУ"),
    });
    ASSERT_EQ(sheets.size(), 1);
    const QString& s = sheets[0];
    // The name and the top block stand at 259 and the explanation at 251. The sub-blocks follow at
    // 235 and 219, each below an empty row. The total, 2 + 3 + 5 = 10, comes directly under the
    // last block at 211, and after the empty row 203 the next entry begins.
    EXPECT_EQ(rowYs(s), (std::vector<int>{259, 251, 235, 219, 211, 195}));
    EXPECT_EQ(rowAt(s, 259)[32], u("1564ЛА3"));
    EXPECT_EQ(rowAt(s, 259)[143], u("бК0.347.364ТУ"));
    EXPECT_EQ(rowAt(s, 251), (Row{{35, u("Логика")}}));
    EXPECT_EQ(blockRows(s, {259, 235, 219}),
              (std::set<std::pair<QString, QString>>{
                  {topBlock(), u("2")}, {subBlock(1), u("3")}, {subBlock(2), u("5")}}));
    EXPECT_EQ(rowAt(s, 211), (Row{{379, u("10")}}));
    EXPECT_EQ(rowAt(s, 195)[32], u("1564ЛЕ1"));
}

TEST(PurchasedSheet, PlainEntriesFollowTheFirstOfTheGroupAfterAnEmptyRow) {
    // Each name occurs in the top block and in one sub-block, so each entry gets a total of its
    // own: 1 + 3 = 4 and 2 + 1 = 3.
    const QStringList sheets = layOut({
        item().letters("C").name("К10-17"),
        item().letters("C").name("К10-17").block(subBlock(1)).quantity(3),  // the same in a
                                                                            // sub-block
        item().letters("C").name("К73-17").quantity(2),
        item().letters("C").name("К73-17").block(subBlock(1)),
    });
    ASSERT_EQ(sheets.size(), 1);
    const QString& s = sheets[0];
    // Kind word 251, name 243 (beside the sub-block row), total 235, empty rows 227 and 219,
    // then the plain entry at 211 with its sub-block row and total below.
    EXPECT_EQ(rowYs(s), (std::vector<int>{259, 251, 243, 235, 211, 203, 195}));
    EXPECT_EQ(blockRows(s, {251, 243}),
              (std::set<std::pair<QString, QString>>{{topBlock(), u("1")}, {subBlock(1), u("3")}}));
    EXPECT_EQ(rowAt(s, 235), (Row{{379, u("4")}}));
    EXPECT_EQ(rowAt(s, 211)[32], u("К73-17"));
    // In the plain form the name's row already holds the first block, so the sub-block goes one
    // row below it instead of beside the name.
    EXPECT_EQ(blockRows(s, {211, 203}),
              (std::set<std::pair<QString, QString>>{{topBlock(), u("2")}, {subBlock(1), u("1")}}));
    EXPECT_EQ(rowAt(s, 195), (Row{{379, u("3")}}));
}

TEST(PurchasedSheet, DuplicatesOfOneBlockBecomeOneRow) {
    Element first = item().letters("R").name("Р1-12").quantity(2);
    // The copy shares all the other fields; a different reference number and quantity don't keep
    // the two elements apart, and the merged row shows 2 + 3 = 5.
    Element second = first;
    second.refNumber = 9;
    second.quantity = 3;
    const QStringList sheets = layOut({first, item().letters("C").name("К10-17"), second});
    ASSERT_EQ(sheets.size(), 1);
    const auto at = find(sheets, u("Резистор"));
    EXPECT_EQ(rowAt(sheets[0], at.second)[331], u("5"));
    // Resistors sort behind the capacitor, so this entry is the last on the sheet and its name, 8
    // below the kind word, has to be the lowest row. A total would stand lower still.
    EXPECT_EQ(rowYs(sheets[0]).back(), at.second - 8);  // no further-block row, no total
}

// The letters of one group and what should open it. Heading and kind word are independent of each
// other: X and COMPO have a heading, but their entries are in the plain form. Where there is no
// heading, textX is not used.
struct HeadingCase {
    const char* letters;
    const char* heading;  // empty: none; a heading wider than its column: its first row
    int textX;
    const char* kindWord;  // empty: plain form
};

// Letters are told apart by case: lowercase c gets neither the heading nor the kind word of C.
TEST(PurchasedSheet, GroupHeadingsAndKindWords) {
    // One word for a kind in every document; headings underlined under their letters, a
    // heading wider than Наименование on two rows.
    const HeadingCase cases[] = {
        {"C", "Конденсаторы", 32, "Конденсатор"},
        {"D", "Схемы интегральные,", 32, "Микросхема"},
        {"L", "Дроссели", 32, "Дроссель"},
        {"R", "Резисторы", 32, "Резистор"},
        {"VD", "Диоды", 32, "Диод"},
        {"VT", "Транзисторы", 32, "Транзистор"},
        {"X", "Соединения контактные", 34, ""},
        {"COMPO", "Прочие изделия", 34, ""},
        {"DD", "", 0, ""},
        {"HL", "", 0, ""},
        {"c", "", 0, ""},
    };
    for (const HeadingCase& c : cases) {
        const QStringList sheets = layOut({item().letters(c.letters).name("NAME").supply("S")});
        ASSERT_EQ(sheets.size(), 1) << c.letters;
        const QString& s = sheets[0];
        const bool hasHeading = *c.heading != '\0';
        // QByteArray compares the characters; two bare char pointers would be compared by address.
        // DD must not match.
        const bool twoRows = QByteArray(c.letters) == "D";
        if (hasHeading) {
            EXPECT_EQ(rowAt(s, 259), (Row{{c.textX, u(c.heading)}})) << c.letters;
            EXPECT_TRUE(s.contains(underline(c.textX, c.heading))) << c.letters;
        } else {
            // No heading means no underline, and a single block means no line over a total, so the
            // sheet may hold no line at all.
            EXPECT_FALSE(s.contains(QLatin1String("(line"))) << c.letters;
        }
        if (twoRows) {
            EXPECT_EQ(rowAt(s, 251), (Row{{32, u("микросборки")}}));
        }
        // The first entry starts at 259 without a heading, at 251 below a heading of one row and
        // at 243 below one of two. For D the heading takes 259 and 251, the kind word 243 and the
        // name 235.
        const int firstRow = hasHeading ? (twoRows ? 243 : 251) : 259;
        if (*c.kindWord != '\0') {
            EXPECT_EQ(rowAt(s, firstRow)[32], u(c.kindWord)) << c.letters;
            EXPECT_EQ(rowAt(s, firstRow - 8), (Row{{32, u("NAME")}})) << c.letters;
        } else {
            EXPECT_EQ(rowAt(s, firstRow), (Row{{32, u("NAME")},
                                               {143, u("S")},
                                               {277, topBlock()},
                                               {331, u("1")},
                                               {379, u("1")}}))
                << c.letters;
        }
    }
}

TEST(PurchasedSheet, GroupWithoutHeadingBeginsAfterAnEmptyRow) {
    const QStringList sheets =
        layOut({item().letters("DD").name("1564ЛА3"), item().letters("C").name("К10-17")});
    ASSERT_EQ(sheets.size(), 1);
    // C sorts before DD, so the capacitor comes first although it was passed second. It takes 259
    // to 243, and row 235 stays empty.
    EXPECT_EQ(rowYs(sheets[0]), (std::vector<int>{259, 251, 243, 227}));
    EXPECT_EQ(rowAt(sheets[0], 227)[32], u("1564ЛА3"));
}

/// Capacitors whose first entry (with an explanation) ends at 227, then `plainEntries` plain
/// entries of 16 each: the next free row is 227 - 16 × plainEntries.
std::vector<Element> capacitors(int plainEntries, int firstNumber = 0) {
    std::vector<Element> list;
    // The bound is inclusive: the list has plainEntries + 1 elements, numbered from firstNumber.
    for (int i = 0; i <= plainEntries; ++i) {
        // Leading zeros keep the order by name equal to the order by number; unpadded, 10 would
        // sort before 2. The pointer from constData is valid only until the end of this statement,
        // so it has to be used within it.
        list.push_back(item()
                           .letters("C")
                           .name(QStringLiteral("К10-17-%1")
                                     .arg(firstNumber + i, 3, 10, QLatin1Char('0'))
                                     .toUtf8()
                                     .constData())
                           .explanation(i == 0 ? "0,1 мкФ" : ""));
    }
    return list;
}

TEST(PurchasedSheet, NewGroupNeedsRoomDownTo115OnTheFirstSheet) {
    struct Case {
        int plainEntries;
        std::pair<int, int> heading;  // sheet, y
    };
    const Case cases[] = {{6, {1, 123}}, {7, {1, 107}}, {8, {2, 259}}};
    // The free rows are 227 - 16 × 6 = 131, then 115 and 99. At 115 the group still goes on sheet
    // 1, its heading one row lower at 107; at 99 it opens sheet 2.
    for (const Case& c : cases) {
        std::vector<Element> list = capacitors(c.plainEntries);
        list.push_back(item().letters("R").name("Р1-12"));
        const QStringList sheets = layOut(list);
        EXPECT_EQ(find(sheets, u("Резисторы")), c.heading) << c.plainEntries;
        // The kind word has to stand 8 below the heading on the same sheet, so a heading is not
        // left behind by its first entry.
        EXPECT_EQ(find(sheets, u("Резистор")),
                  std::make_pair(c.heading.first, c.heading.second - 8))
            << c.plainEntries;
    }
}

TEST(PurchasedSheet, NewGroupNeedsRoomDownTo75OnLaterSheets) {
    struct Case {
        int plainEntries;
        std::pair<int, int> heading;
    };
    // Sheet 1 holds the first entry and 10 plain ones; the 12th entry (with an explanation)
    // opens sheet 2 in the kind-word form and ends at 235.
    const Case cases[] = {{9, {2, 83}}, {10, {2, 67}}, {11, {3, 259}}};
    // Counted from 235, the free rows on sheet 2 are 91, 75 and 59. At 75 there is still room and
    // the heading goes to 67; at 59 the group moves to sheet 3.
    for (const Case& c : cases) {
        std::vector<Element> list = capacitors(10);
        // Without an explanation the first entry ends one row higher, so the ten plain entries run
        // from 227 down to 83.
        list[0].explanation.clear();
        // Numbers go on from 011, so this batch sorts behind the first one. The range-based loop
        // keeps the temporary list alive while its elements are copied.
        for (Element& e : capacitors(c.plainEntries, 11))
            list.push_back(e);
        list.push_back(item().letters("R").name("Р1-12"));
        const QStringList sheets = layOut(list);
        // Guards the setup: if entry 011 did not open sheet 2, the heading's place would say
        // nothing about the limit on that sheet.
        EXPECT_EQ(find(sheets, u("К10-17-011")), std::make_pair(2, 251)) << c.plainEntries;
        EXPECT_EQ(find(sheets, u("Резисторы")), c.heading) << c.plainEntries;
    }
}

TEST(PurchasedSheet, ContinuationSheetRepeatsTheKindWordButNotTheHeading) {
    std::vector<Element> list = capacitors(11);
    list[0].explanation.clear();
    // The twelfth entry would need row 67, which is below the lowest list row of sheet 1, so it
    // has to open a second sheet.
    const QStringList sheets = layOut(list);
    ASSERT_EQ(sheets.size(), 2);
    // Sheet 1: heading, kind-word entry, 10 plain entries down to row 83 (free row 75).
    EXPECT_EQ(rowYs(sheets[0]).back(), 83);
    EXPECT_EQ(find(sheets, u("К10-17-010")), std::make_pair(1, 83));
    EXPECT_EQ(rowAt(sheets[1], 259)[32], u("Конденсатор"));
    EXPECT_EQ(rowAt(sheets[1], 251), (Row{{32, u("К10-17-011")}}));
    // The search is for the whole plural, because the singular kind word that does stand on this
    // sheet is the beginning of it.
    EXPECT_FALSE(sheets[1].contains(u("Конденсаторы")));
    // Sheet 1 (form 2): its number in graph 7; later sheets (form 2a): designation and number.
    EXPECT_TRUE(sheets[0].contains(
        u("(text (pt 387.5 22.5) \"1\" (textStyleRef \"(Default)\") (justify Center))\n")));
    EXPECT_EQ(rowAt(sheets[1], 7), (Row{{408, u("2")}}));
    EXPECT_TRUE(sheets[1].contains(
        u("(text (pt 330 10) \"АБВГ.468000.001ВП\" (textStyleRef \"GostB-18\"))\n")));
}

TEST(PurchasedSheet, EntryThatDoesNotFitMovesWholeWithItsHeading) {
    // The resistor group passes the room test at 115, but its entry with five blocks would
    // end below 67.
    std::vector<Element> list = capacitors(7);
    // On sheet 1 the heading would take 107, the five blocks 99 down to 67, and the total 59.
    for (int block = 1; block <= 5; ++block)
        list.push_back(item().letters("R").name("Р1-12").block(subBlock(block)));
    const QStringList sheets = layOut(list);
    ASSERT_EQ(sheets.size(), 2);
    // The heading, the kind word and the name all contain this capital letter, so one search shows
    // that no part of the group stayed on sheet 1.
    EXPECT_FALSE(sheets[0].contains(u("Р")));
    EXPECT_EQ(rowYs(sheets[0]).back(), 123);
    EXPECT_EQ(find(sheets, u("Резисторы")), std::make_pair(2, 259));
    EXPECT_EQ(rowAt(sheets[1], 251)[32], u("Резистор"));
    // With the heading at 259, the blocks run from 251 to 219 and the total comes directly below
    // them.
    EXPECT_EQ(rowAt(sheets[1], 211), (Row{{379, u("5")}}));
}

TEST(PurchasedSheet, EntryInTheMiddleOfAGroupMovesWhole) {
    std::vector<Element> list = capacitors(9);
    list[0].explanation.clear();
    // The 11th entry would stand at 83 with a block row at 75 and its total at 67.
    list.push_back(item().letters("C").name("К10-17-010").block(subBlock(1)));
    list.push_back(item().letters("C").name("К10-17-010").block(subBlock(2)));
    const QStringList sheets = layOut(list);
    ASSERT_EQ(sheets.size(), 2);
    // Row 99 holds the last of the nine plain entries. Rows 83 and 75 could have taken the new
    // entry's block rows, but an entry that fits on one sheet is not torn apart to fill them.
    EXPECT_EQ(rowYs(sheets[0]).back(), 99);
    // At the top of a sheet the moved entry changes to the kind-word form, so its two blocks stand
    // at 259 and 251 and the total at 243.
    EXPECT_EQ(rowAt(sheets[1], 259)[32], u("Конденсатор"));
    EXPECT_EQ(rowAt(sheets[1], 251)[32], u("К10-17-010"));
    EXPECT_EQ(rowAt(sheets[1], 243), (Row{{379, u("2")}}));
}

TEST(PurchasedSheet, AnEntryThatMovesOnIsNamedInWarningsOnlyWhereItStands) {
    // The entry of the last test with a word too wide for "Наименование": broken at the
    // column's edge, and named once, on sheet 2, where the entry is written.
    const char* name = "К10-17-010-ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::vector<Element> list = capacitors(9);
    list[0].explanation.clear();
    list.push_back(item().letters("C").name(name).block(subBlock(1)));
    list.push_back(item().letters("C").name(name).block(subBlock(2)));
    QStringList log;
    const QStringList sheets = layOut(list, &log);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(rowAt(sheets[1], 259)[32], u("Конденсатор"));
    // The complete list of warnings is compared, so a second one from trying the entry on sheet 1
    // would fail the test.
    EXPECT_EQ(log.filter(u("WARNING : ")),
              QStringList({u("WARNING : Слово \"") + u(name) +
                           u("\" шире графы \"Наименование\" документа \"АБВГ.468000.001ВП\", "
                             "лист 2: разорвано по краю графы; текст \"") +
                           u(name) + u("\";")}));
}

// One entry spread over the given number of blocks, with the number of sheets it should take. The
// `what` text only labels failures.
struct SplitCase {
    const char* what;
    const char* letters;
    const char* explanation;
    int blocks;
    int sheets;
    int lastRowOfFirstSheet;
};

TEST(PurchasedSheet, EntryTallerThanASheetIsSplitAcrossSheets) {
    // In the kind-word form sheet 1 takes 23 blocks and a later sheet at most 28, on rows 251 to
    // 35. So 40 blocks need two sheets (23 + 17) and 60 need three (23 + 28 + 9). The plain form
    // with an explanation spends 16 on a block: 12 fit on sheet 1 and at most 14 on the next, so
    // 30 also need three.
    const SplitCase cases[] = {
        // Heading 259, kind word with block 1 at 251, blocks 2..23 from 243 down to 75.
        {"kind word, total on the next sheet", "C", "", 23, 2, 75},
        {"kind word, two sheets", "C", "", 40, 2, 75},
        {"kind word, three sheets", "C", "", 60, 3, 75},
        // Block 1 at 259, explanation 251, blocks 2..12 at 235, 219, ..., 75.
        {"plain with explanation", "DD", "Логика", 30, 3, 75},
    };
    for (const SplitCase& c : cases) {
        std::vector<Element> list;
        quint32 sum = 0;
        // Block n has quantity n, so the sum, 276 for 23 blocks, is larger than any single
        // quantity and can be recognised by its text.
        for (int block = 1; block <= c.blocks; ++block) {
            list.push_back(item()
                               .letters(c.letters)
                               .name("N1")
                               .explanation(c.explanation)
                               .block(subBlock(block))
                               .quantity(static_cast<quint32>(block)));
            sum += static_cast<quint32>(block);
        }
        list.push_back(item().letters(c.letters).name("N2"));  // the entry after it
        const QStringList sheets = layOut(list);
        ASSERT_EQ(sheets.size(), c.sheets) << c.what;

        std::map<QString, int> blockCount;
        int totals = 0;
        for (int i = 0; i < sheets.size(); ++i) {
            const int lowestRow = i == 0 ? 75 : 35;
            const std::vector<int> ys = rowYs(sheets[i]);
            ASSERT_FALSE(ys.empty()) << c.what << " sheet " << i + 1;
            EXPECT_GE(ys.back(), lowestRow) << c.what << " sheet " << i + 1;
            // A later sheet opens with the name alone: neither the kind word nor a block shares
            // row 259.
            if (i == 0)
                EXPECT_EQ(ys.back(), c.lastRowOfFirstSheet) << c.what;
            else
                EXPECT_EQ(rowAt(sheets[i], 259), (Row{{32, u("N1")}})) << c.what << i + 1;
            for (const SheetRecord& r : parseSheet(sheets[i])) {
                // The entry N2 belongs to the top block and is left out, so the counts cover just
                // the split entry.
                if (!r.isLine && r.x == 277 && r.text != topBlock())
                    ++blockCount[r.text];
                if (!r.isLine && r.x == 379 && r.text == QString::number(sum)) {
                    ++totals;
                    // The total has to wait for the last sheet; the same number on an earlier one
                    // fails here.
                    EXPECT_EQ(i, sheets.size() - 1) << c.what;
                    EXPECT_TRUE(sheets[i].contains(
                        QStringLiteral("(line (pt 376 %1) (pt 388 %1) )").arg(r.y.toInt() + 5)))
                        << c.what;
                }
            }
        }
        EXPECT_EQ(totals, 1) << c.what;
        // The number of blocks and the single count of each together show that no block is lost or
        // written twice where the sheets break.
        ASSERT_EQ(blockCount.size(), static_cast<size_t>(c.blocks)) << c.what;
        for (const auto& count : blockCount)
            EXPECT_EQ(count.second, 1) << c.what << " " << count.first.toStdString();
        // The next entry of the group follows on the last sheet, in the plain form.
        EXPECT_EQ(find(sheets, u("N2")).first, c.sheets) << c.what;
    }
}

TEST(PurchasedSheet, SplitEntryGoesOnWithItsRemainingRowsThenTheTotal) {
    std::vector<Element> list;
    // Sheet 1 has room for 23 of these blocks, on rows 251 to 75, which leaves two for sheet 2.
    for (int block = 1; block <= 25; ++block)
        list.push_back(item().letters("C").name("К10-17").block(subBlock(block)));
    list.push_back(item().letters("R").name("Р1-12"));
    const QStringList sheets = layOut(list);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(rowYs(sheets[0]).front(), 259);
    EXPECT_EQ(rowYs(sheets[0]).back(), 75);
    // Sheet 2: the name again, blocks 24 and 25, the total, an empty row, then the resistors
    // after one more empty row.
    EXPECT_EQ(rowYs(sheets[1]), (std::vector<int>{259, 251, 243, 235, 211, 203, 195}));
    EXPECT_EQ(rowAt(sheets[1], 251)[331], u("1"));
    // The total covers the whole entry, 23 + 2 = 25, and not just the rows on this sheet.
    EXPECT_EQ(rowAt(sheets[1], 235), (Row{{379, u("25")}}));
    EXPECT_EQ(rowAt(sheets[1], 211), (Row{{32, u("Резисторы")}}));
}

}  // namespace
