/*
 * Checks the drawing text that layOut produces from a parts list, one string per sheet. The first
 * sheet holds fixed rows, and the entries start on the second. Two tests compare whole sheets
 * literally to pin the syntax; the others use fixture helpers that reduce the text to short
 * records of position and content, such as "113 246 Резистор", or to one column as "246 2". Rows
 * are 8 units apart and y falls down the page, so most expected numbers can be checked by counting
 * rows. Columns used are 35 for the position number, 113 for names, 175 for quantity and 185 for
 * designator notes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "specification_fixture.h"

namespace {

using Records = std::vector<std::string>;

/// Element lists joined with others.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    // The first list is taken by value, so appending changes a local copy and leaves the caller's
    // list as it was.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Compared as one literal, so order, spacing and number format are pinned along with the content.
// Underlines lie 0.3 below their text, at 261.7 for a heading at 262, and their length follows the
// heading.
TEST(SpecificationSheetsTest, FirstSheetHasTheFixedRows) {
    const std::string expected =
        "(text (pt 130 262) \"Документация\" (textStyleRef \"GostB-12\"))\n"
        "(line (pt 130 261.7) (pt 158.91 261.7) )\n"
        "(text (pt 23 246) \"*\" (textStyleRef \"GostB-12\"))\n"
        "(text (pt 113 246) \"Сборочный чертёж\" (textStyleRef \"GostB-12\"))\n"
        "(text (pt 185 246) \"* ДЭ, А5\" (textStyleRef \"GostB-12\"))\n"
        "(text (pt 23 198) \"*\" (textStyleRef \"GostB-12\"))\n"
        "(text (pt 54 198) \"?КОД ПЛАТЫ ПЕЧАТНОЙ?T7M\" (textStyleRef \"GostB-12\"))\n"
        "(text (pt 113 198) \"Плата печатная.\" (textStyleRef \"GostB-12\"))\n"
        "(text (pt 185 198) \"* ДЭ, А5\" (textStyleRef \"GostB-12\"))\n"
        "(text (pt 113 190) \"Данные фотошаблона, трафарета,\" (textStyleRef \"GostB-12\"))\n"
        "(text (pt 113 182) \"лудящей пасты\" (textStyleRef \"GostB-12\"))\n"
        "(text (pt 130 134) \"Сборочные единицы\" (textStyleRef \"GostB-12\"))\n"
        "(line (pt 130 133.7) (pt 171.26 133.7) )\n"
        "(text (pt 23 118) \"*\" (textStyleRef \"GostB-12\"))\n"
        "(text (pt 54 118) \"?КОД ПЛАТЫ ПЕЧАТНОЙ?\" (textStyleRef \"GostB-12\"))\n"
        "(text (pt 113 118) \"Плата печатная\" (textStyleRef \"GostB-12\"))\n"
        "(text (pt 175 118) \"1\" (textStyleRef \"GostB-12\"))\n"
        "(text (pt 185 118) \"* ДЭ, А5\" (textStyleRef \"GostB-12\"))\n"
        // Title block form 2: the sheet number of a document of more sheets (graph 7).
        "(text (pt 177.5 22.5) \"1\" (textStyleRef \"(Default)\") (justify Center))\n";
    // The elements do not appear on this sheet; they are there so that a second sheet exists.
    const std::vector<std::string> sheets =
        layOut(parts(part().letters("C").name("К10-17"), {1, 2, 3}));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0], expected);
}

// The numbers are given out of order and still come out as C1...C3. The sole group is also the
// last one, and at the top of a sheet that starts a row lower: 238 here, against 246 in the tests
// with several groups. Kind word, name and supply document take three rows, while position,
// quantity and note stand on the first of them. Position numbers on this sheet begin at 2.
TEST(SpecificationSheetsTest, ThreeCapacitorsMakeOneEntryWithFooter) {
    const std::vector<std::string> sheets =
        layOut(parts(part().letters("C").name("К10-17"), {3, 1, 2}));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[1],
              "(text (pt 130 262) \"Прочие изделия\" (textStyleRef \"GostB-12\"))\n"
              "(line (pt 130 261.7) (pt 163.47 261.7) )\n"
              "(text (pt 113 238) \"Конденсатор\" (textStyleRef \"GostB-12\"))\n"
              "(text (pt 35 238) \"2\" (textStyleRef \"GostB-12\"))\n"
              "(text (pt 113 230) \"К10-17\" (textStyleRef \"GostB-12\"))\n"
              "(text (pt 114 222) \"ТУ\" (textStyleRef \"GostB-12\"))\n"
              "(text (pt 175 238) \"3\" (textStyleRef \"GostB-12\"))\n"
              "(text (pt 185 238) \"C1...C3\" (textStyleRef \"GostB-12\"))\n"
              "(text (pt 117 10) \"АБВГ.468000.001\" (textStyleRef \"GostB-18\"))\n"
              "(text (pt 199 7) \"2\" (textStyleRef \"GostB-12\"))\n");
}

// Follows the designators through the whole layout, where the grouping tests check the rows by
// themselves. Seven numbers with gaps take four note rows, yet the quantity is written once.
TEST(SpecificationSheetsTest, DesignatorsAreCompressedIntoNoteRows) {
    struct Case {
        const char* letters;
        std::vector<quint32> numbers;
        // Must hold at least one row, since the failure message reads its front.
        std::vector<std::string> notes;
        const char* quantity;
    };
    const Case cases[] = {
        {"C", {1, 2, 3, 5, 7, 8, 10}, {"C1...C3,", "C5,", "C7, C8,", "C10"}, "7"},
        {"R", {1, 3, 5}, {"R1, R3,", "R5"}, "3"},
        {"R", {1, 3, 5, 7}, {"R1, R3,", "R5, R7"}, "4"},
        {"R", {4, 5}, {"R4, R5"}, "2"},
        {"R", {1, 2, 3, 4}, {"R1...R4"}, "4"},
        {"C", {5, 5}, {"C5, C5"}, "2"},
        {"R", {9}, {"R9"}, "1"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> sheets =
            layOut(parts(part().letters(c.letters).name("Н"), c.numbers));
        // Stops before sheets[1] is indexed; the other tests that assert the sheet count do so for
        // the same reason.
        ASSERT_EQ(sheets.size(), 2u);
        EXPECT_EQ(allNotes(sheets), c.notes) << c.notes.front();
        // Comparing the whole column also proves that no second quantity is written beside the
        // further note rows.
        EXPECT_EQ(column(sheets[1], 175), Records{std::string("238 ") + c.quantity});
    }
}

// Two groups with the same letters and supply document get one plural heading with the document in
// it, and their entries then carry the name alone. The first stands two rows below the heading,
// 246 - 16 = 230, and the second two rows further, at 214. R1 has nothing to share, so it keeps
// the singular kind word and its own supply row. The input order differs from the printed one, and
// position numbers run on from 2 to 4 across the heading.
TEST(SpecificationSheetsTest, GroupsOfOneKindAndSupplyDocumentShareAHeading) {
    const std::vector<std::string> sheets =
        layOut({part().ref("R1").name("Р1-12"), part().ref("C2").name("B").supply("T"),
                part().ref("C1").name("A").supply("T")});
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(records(sheets[1]), (Records{
                                      "130 262 Прочие изделия",
                                      "line 130 261.7 163.47 261.7",
                                      "113 246 Конденсаторы T",
                                      "35 230 2",
                                      "113 230 A",
                                      "175 230 1",
                                      "185 230 C1",
                                      "35 214 3",
                                      "113 214 B",
                                      "175 214 1",
                                      "185 214 C2",
                                      "113 190 Резистор",
                                      "35 190 4",
                                      "113 182 Р1-12",
                                      "114 174 ТУ",
                                      "175 190 1",
                                      "185 190 R1",
                                      "117 10 АБВГ.468000.001",
                                      "199 7 2",
                                  }));
}

// Without a shared heading the entry takes rows 246, 238 and 230, and the next one starts at 214,
// after one empty row.
TEST(SpecificationSheetsTest, EntryWithItsOwnKindWord) {
    const std::vector<std::string> sheets =
        layOut({part().ref("R1").name("Р1-12"), part().ref("VD1").name("КД522"),
                part().ref("VT1").name("КТ315")});
    EXPECT_EQ(recordsFrom(sheets[1], "113 246", 7), (Records{
                                                        "113 246 Резистор",
                                                        "35 246 2",
                                                        "113 238 Р1-12",
                                                        "114 230 ТУ",
                                                        "175 246 1",
                                                        "185 246 R1",
                                                        "113 214 Диод",
                                                    }));
}

// The advance is a table of fixed values, not a formula: with its own kind word and no
// explanation, a group with two note rows is followed at 222, closer than the 214 after one row.
// An entry with its own kind word starts at 246, one under a heading at 230, so the same 214 means
// an advance of four rows in the first case and two in the second.
TEST(SpecificationSheetsTest, RowsAfterAnEntryFollowTheAdvanceTable) {
    // The first row of the entry after a group with `noteRows` note rows, by whether the group
    // has an explanation and whether it has its own kind word or stands under a heading.
    struct Case {
        // The number of designator pairs given to pairs(); the gap between pairs makes each fill
        // one note row.
        int noteRows;
        bool explanation;
        bool underHeading;
        // The y of position number 3, the entry right after the group being measured.
        int nextEntryY;
    };
    const Case cases[] = {
        {1, false, false, 214}, {1, true, false, 206},  {2, false, false, 222},
        {2, true, false, 206},  {3, false, false, 206}, {3, true, false, 206},
        {1, false, true, 214},  {1, true, true, 206},   {2, false, true, 206},
        {2, true, true, 206},   {3, false, true, 198},  {3, true, true, 198},
    };
    for (const Case& c : cases) {
        const char* explanation = c.explanation ? "10 кОм" : "";
        // Both variants place two more entries after the measured group, so the one whose position
        // is read is not the last, which can be placed differently. Under a heading, C100 shares
        // letters and supply document with the group, and that is what brings the heading about.
        const std::vector<Element> elements =
            c.underHeading
                ? join({pairs(part().letters("C").name("A").supply("T").explanation(explanation),
                              c.noteRows),
                        {part().ref("C100").name("B").supply("T"), part().ref("R1").name("Р1-12")}})
                : join({pairs(part().letters("C").name("A").supply("T").explanation(explanation),
                              c.noteRows),
                        {part().ref("R1").name("Р1-12"), part().ref("VD1").name("КД522")}});
        const std::vector<std::string> sheets = layOut(elements);
        ASSERT_EQ(sheets.size(), 2u);
        const Records positions = column(sheets[1], 35);
        // Three position numbers show that the entries were not merged and that they all fit on
        // this sheet.
        ASSERT_EQ(positions.size(), 3u);
        EXPECT_EQ(positions[1], std::to_string(c.nextEntryY) + " 3")
            << c.noteRows << " rows, explanation " << c.explanation << ", heading "
            << c.underHeading;
    }
}

// Forty pairs need 40 note rows. Sheet 2 has room for 26, from 246 down to 46, and the remaining
// 14 run from 262 to 158 on sheet 3.
TEST(SpecificationSheetsTest, GroupContinuesOnTheNextSheet) {
    const std::vector<std::string> sheets = layOut(
        join({pairs(part().letters("C").name("К10-17"), 40), {part().ref("R1").name("Р1-12")}}));
    ASSERT_EQ(sheets.size(), 3u);
    // Sheet 2 fills down to the lowest note row.
    const Records notes2 = column(sheets[1], 185);
    ASSERT_EQ(notes2.size(), 26u);
    EXPECT_EQ(notes2.front(), "246 C1, C2,");
    // Pairs start at every third number, so row 26 begins with 3 * 25 + 1 = 76. The comma stays
    // because the list goes on overleaf.
    EXPECT_EQ(notes2.back(), "46 C76, C77,");
    EXPECT_EQ(column(sheets[1], 175), Records{"246 80"});
    // Sheet 3: kind word, same position number and name again, no quantity, the rest.
    EXPECT_EQ(recordsFrom(sheets[2], "", 5), (Records{
                                                 "113 262 Конденсатор",
                                                 "35 262 2",
                                                 "113 254 К10-17",
                                                 "114 246 ТУ",
                                                 "185 262 C79, C80,",
                                             }));
    // The quantity 80 is not repeated on the continuation; the single record here belongs to R1,
    // four rows below the last note at 158.
    EXPECT_EQ(column(sheets[2], 175), Records{"126 1"});
    EXPECT_EQ(column(sheets[2], 35), (Records{"262 2", "126 3"}));
    EXPECT_EQ(column(sheets[2], 199), Records{"7 3"});
    // Reading the notes across the sheets shows that the break neither drops a row nor prints one
    // twice.
    EXPECT_EQ(allNotes(sheets), plus(pairNotes("C", 40), {"R1"}));
}

// The 23 note rows end at 246 - 22 * 8 = 70, which leaves too little room for the next entry. It
// is not split but starts at 262 on sheet 3 with its quantity and the next position number. The
// entry after it stands at 222, five rows down.
TEST(SpecificationSheetsTest, GroupThatCannotStartIsMovedWholeToTheNextSheet) {
    const std::vector<std::string> sheets =
        layOut(join({pairs(part().letters("C").name("К10-17"), 23),
                     {part().ref("R1").name("Р1-12"), part().ref("VD1").name("КД522")}}));
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(column(sheets[1], 35), Records{"246 2"});
    EXPECT_EQ(recordsFrom(sheets[2], "", 7), (Records{
                                                 "113 262 Резистор",
                                                 "35 262 3",
                                                 "113 254 Р1-12",
                                                 "114 246 ТУ",
                                                 "175 262 1",
                                                 "185 262 R1",
                                                 "113 222 Диод",
                                             }));
    EXPECT_EQ(allNotes(sheets), plus(pairNotes("C", 23), {"R1", "VD1"}));
}

// The same input as the test before without VD1, which makes R1 the last entry and moves its first
// row from 262 to 254.
TEST(SpecificationSheetsTest, LastGroupThatCannotStartIsMovedToTheNextSheet) {
    const std::vector<std::string> sheets = layOut(
        join({pairs(part().letters("C").name("К10-17"), 23), {part().ref("R1").name("Р1-12")}}));
    ASSERT_EQ(sheets.size(), 3u);
    // At the top of a sheet the last entry stands one row lower.
    EXPECT_EQ(recordsFrom(sheets[2], "", 6), (Records{
                                                 "113 254 Резистор",
                                                 "35 254 3",
                                                 "113 246 Р1-12",
                                                 "114 238 ТУ",
                                                 "175 254 1",
                                                 "185 254 R1",
                                             }));
    EXPECT_EQ(allNotes(sheets), plus(pairNotes("C", 23), {"R1"}));
}

// As the last group it starts at 238 and gets 25 rows on sheet 2, down to 46. A full continuation
// sheet holds 28, from 262 to 46, and the remaining 17 go to sheet 4, since 25 + 28 + 17 = 70.
// Continuations begin at 262; the lower start applies where a last entry begins, not where it goes
// on.
TEST(SpecificationSheetsTest, LastGroupContinuesOnFurtherSheets) {
    const std::vector<std::string> sheets = layOut(pairs(part().letters("C").name("К10-17"), 70));
    ASSERT_EQ(sheets.size(), 4u);
    EXPECT_EQ(column(sheets[1], 185).size(), 25u);
    EXPECT_EQ(column(sheets[1], 185).back(), "46 C73, C74,");
    EXPECT_EQ(recordsFrom(sheets[2], "", 5), (Records{
                                                 "113 262 Конденсатор",
                                                 "35 262 2",
                                                 "113 254 К10-17",
                                                 "114 246 ТУ",
                                                 "185 262 C76, C77,",
                                             }));
    EXPECT_EQ(column(sheets[2], 185).size(), 28u);
    EXPECT_EQ(column(sheets[3], 185).size(), 17u);
    // The quantity belongs to the sheet where the group starts, so continuation sheets leave that
    // column empty.
    EXPECT_EQ(column(sheets[2], 175), Records{});
    EXPECT_EQ(column(sheets[3], 175), Records{});
    EXPECT_EQ(column(sheets[3], 199), Records{"7 4"});
    EXPECT_EQ(allNotes(sheets), pairNotes("C", 70));
}

// Under the heading the first group starts at 230, and its 22 rows reach 230 - 21 * 8 = 62, too
// low for C100 to follow.
TEST(SpecificationSheetsTest, GroupClosingAHeadingThatCannotStartIsMovedToTheNextSheet) {
    const std::vector<std::string> sheets =
        layOut(join({pairs(part().letters("C").name("A").supply("T"), 22),
                     {part().ref("C100").name("B").supply("T"), part().ref("R1").name("Р1-12")}}));
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(column(sheets[1], 35), Records{"230 2"});
    // Alone on its sheet, it gets the kind word and its supply document.
    EXPECT_EQ(recordsFrom(sheets[2], "", 6), (Records{
                                                 "113 262 Конденсатор",
                                                 "35 262 3",
                                                 "113 254 B",
                                                 "114 246 T",
                                                 "175 262 1",
                                                 "185 262 C100",
                                             }));
    EXPECT_EQ(allNotes(sheets), plus(pairNotes("C", 22), {"C100", "R1"}));
}

// The first group's ten rows end at 158 and the second starts two rows below, at 142. Its quantity
// of 40 stands for 20 pairs, of which 14 fit on this sheet.
TEST(SpecificationSheetsTest, LastGroupClosingAHeadingContinuesOnTheNextSheet) {
    const std::vector<std::string> sheets =
        layOut(join({pairs(part().letters("C").name("A").supply("T"), 10),
                     pairs(part().letters("C").name("B").supply("T"), 20, 100)}));
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(recordsFrom(sheets[1], "35 142", 4), (Records{
                                                       "35 142 3",
                                                       "113 142 B",
                                                       "175 142 40",
                                                       "185 142 C100, C101,",
                                                   }));
    // This group runs down to 38, one row below the 46 at which the groups with their own kind
    // word stop. Row 14 begins with 100 + 3 * 13 = 139, so the next sheet picks up at C142.
    EXPECT_EQ(column(sheets[1], 185).back(), "38 C139, C140,");
    // The continuation needs the singular kind word and the supply document, because the heading
    // that gave them is on the sheet before.
    EXPECT_EQ(recordsFrom(sheets[2], "", 5), (Records{
                                                 "113 262 Конденсатор",
                                                 "35 262 3",
                                                 "113 254 B",
                                                 "114 246 T",
                                                 "185 262 C142, C143,",
                                             }));
    EXPECT_EQ(column(sheets[2], 175), Records{});
    EXPECT_EQ(allNotes(sheets), plus(pairNotes("C", 10), pairNotes("C", 20, 100)));
}

// With no kind word for HL, its row is kept: position, quantity and note stay at 246, the name at
// 238, and the next entry at 214, as for known letters.
TEST(SpecificationSheetsTest, LettersOutsideTheKindTableKeepABlankKindRow) {
    const std::vector<std::string> sheets =
        layOut({part().ref("HL1").name("АЛ307"), part().ref("R1").name("Р1-12"),
                part().ref("VD1").name("КД522")});
    EXPECT_EQ(recordsFrom(sheets[1], "35 246", 6), (Records{
                                                       "35 246 2",
                                                       "113 238 АЛ307",
                                                       "114 230 ТУ",
                                                       "175 246 1",
                                                       "185 246 HL1",
                                                       "113 214 Резистор",
                                                   }));
    // In an entry the kind word comes before the position number, so the records read above would
    // miss one written at 246. The column check shows that no text is put there at all.
    EXPECT_EQ(column(sheets[1], 113).front(), "238 АЛ307");
}

// A shared heading is normally the plural kind word followed by the supply document. When the
// letters have no kind word, the document stands alone, with no leading space, and the entries
// below keep their usual rows.
TEST(SpecificationSheetsTest, LettersOutsideTheKindTableHeadWithTheSupplyDocumentAlone) {
    struct Case {
        const char* supply;
        const char* heading;
    };
    // The second heading ends in the space after its position: the record is still written at 246,
    // unlike the blank kind row of a single entry.
    const Case cases[] = {{"ТУ1", "113 246 ТУ1"}, {"", "113 246 "}};
    for (const Case& c : cases) {
        const std::vector<std::string> sheets =
            layOut({part().ref("HL1").name("A").supply(c.supply),
                    part().ref("HL2").name("B").supply(c.supply), part().ref("R1").name("Р1-12")});
        // R1 sorts after both HL groups, so neither of them is the last entry and the usual
        // spacing applies.
        EXPECT_EQ(recordsFrom(sheets[1], "113 246", 9), (Records{
                                                            c.heading,
                                                            "35 230 2",
                                                            "113 230 A",
                                                            "175 230 1",
                                                            "185 230 HL1",
                                                            "35 214 3",
                                                            "113 214 B",
                                                            "175 214 1",
                                                            "185 214 HL2",
                                                        }))
            << c.supply;
    }
}

}  // namespace
