/*
 * Checks how a parts list is gathered into specification groups and in what order those groups
 * come out. Most cases build elements with the fixture's part() and parts(), pass them to
 * groupElements, and compare one line of text that printOrder makes from the result, so a single
 * string pins grouping, order, designator runs and quantity together. The remaining tests call the
 * helpers beside it directly: standardKind, lessNatural, lessGroup, sameHeadingBlock and
 * designatorRows. Cases sit in tables, and adding a row is the usual way to cover new input.
 */
#include "documents/specification_grouping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "specification_fixture.h"

using namespace bom2eskd;

namespace {

/// A run as "C1" or "C1-3".
QString runText(const QString& letters, const DesignatorRun& run) {
    // The bounds of a run can exceed 32 bits: one case below expects a last number of 8589934589,
    // so the conversion must not narrow them.
    QString text = letters + QString::number(run.first);
    // Equal bounds mean a run of one number, which prints as "C4" and not as "C4-4".
    if (run.last != run.first)
        text += QLatin1Char('-') + QString::number(run.last);
    return text;
}

/// Groups in print order, separated by " | ": the runs of each separated by " " (the letters
/// alone for a group without designators), then "x" and the quantity.
std::string printOrder(const std::vector<SpecificationGroup>& groups) {
    // Joining a list puts separators between groups without a leading or trailing one, so the
    // expected strings need no trimming.
    QStringList groupTexts;
    for (const SpecificationGroup& group : groups) {
        QStringList runs;
        for (const DesignatorRun& run : group.runs)
            runs << runText(group.element.refLetters, run);
        // A group without runs still has to show up in the text, otherwise a lost group and one
        // without designators would look alike. Its letters stand in, giving for example "COMPO
        // x9".
        if (runs.isEmpty())
            runs << group.element.refLetters;
        groupTexts << runs.join(QLatin1Char(' ')) + QStringLiteral(" x") +
                          QString::number(group.quantity);
    }
    // The UTF-8 result can be compared directly with the Cyrillic literals in the tables.
    return groupTexts.join(QStringLiteral(" | ")).toStdString();
}

// One row of a table: the input in the order a caller might give it, and the text printOrder must
// produce from it.
struct GroupingCase {
    // Streamed into the failure message, because the loop gives no other hint of which row failed.
    const char* what;
    std::vector<Element> elements;
    // In the format of printOrder, so a change to that format means rewriting every row.
    const char* expected;
};

// The rows show the sort keys in turn: letters, then supply document, then name. C3 with supply
// "АА" comes out ahead of C2 and C1, although its name К10-47 sorts after К10-17. Inside a group
// the numbers are sorted before runs are built, so 10, 2, 9, 1 becomes 1-2 and 9-10. A repeated
// number is kept as a run of its own: 5, 5 gives "C5 C5" and still counts as two.
TEST(SpecificationGroupingTest, GroupsIdenticalElementsInPrintOrder) {
    const GroupingCase cases[] = {
        {"twins gathered, kinds by letters",
         {part().ref("C3").name("К10-17"), part().ref("R1").name("Р1-12"),
          part().ref("C1").name("К10-17"), part().ref("C2").name("К10-17")},
         "C1-3 x3 | R1 x1"},
        {"a gap in the numbers starts a run", parts(part().letters("C").name("К10-17"), {4, 1, 2}),
         "C1-2 C4 x3"},
        {"numbers compare as numbers", parts(part().letters("R").name("Р1-12"), {10, 2, 9, 1}),
         "R1-2 R9-10 x4"},
        {"Cyrillic supply documents in alphabet order",
         {part().ref("C1").name("К10-17").supply("ББ"),
          part().ref("C2").name("К10-17").supply("АА")},
         "C2 x1 | C1 x1"},
        {"DD between D and L",
         {part().ref("L1").name("L"), part().ref("DD1").name("DD"), part().ref("D1").name("D")},
         "D1 x1 | DD1 x1 | L1 x1"},
        {"Latin letters before Cyrillic ones",
         {part().ref("ЭК1").name("A"), part().ref("X1").name("A"), part().ref("C2").name("Б"),
          part().ref("C1").name("K")},
         "C1 x1 | C2 x1 | X1 x1 | ЭК1 x1"},
        {"one kind and supply document ordered by name",
         {part().ref("C1").name("К10-47"), part().ref("C2").name("К10-17"),
          part().ref("C3").name("К10-47").supply("АА")},
         "C3 x1 | C2 x1 | C1 x1"},
        {"the same designator twice", parts(part().letters("C").name("К10-17"), {5, 5}),
         "C5 C5 x2"},
        {"a single element", {part().ref("R7").name("Р1-12")}, "R7 x1"},
        {"no element", {}, ""},
    };
    for (const GroupingCase& c : cases)
        EXPECT_EQ(printOrder(groupElements(c.elements, SpecificationSections())), c.expected)
            << c.what;
}

// A line of quantity n at number f covers f to f+n-1. R1 with quantity 4 covers 1-4, R5 extends
// that to 1-5, and R7 with quantity 2 adds 7-8, for a total of 4+1+2 = 7. In the largest case the
// second line ends at 4294967295+4294967295-1 = 8589934589. Both lines contain 4294967295, and the
// overlap leaves them as two runs, so the quantity stays equal to the numbers printed.
TEST(SpecificationGroupingTest, QuantityIsTheSumOfTheLinesAndCoversTheirDesignators) {
    const GroupingCase cases[] = {
        {"a line of quantity 4 covers four designators",
         {part().ref("R1").name("Р1-12").quantity(4)},
         "R1-4 x4"},
        {"its range joins the lines around it",
         {part().ref("R5").name("Р1-12"), part().ref("R1").name("Р1-12").quantity(4),
          part().ref("R7").name("Р1-12").quantity(2)},
         "R1-5 R7-8 x7"},
        {"two copies of a module", {part().ref("A1").name("Модуль").quantity(2)}, "A1-2 x2"},
        {"a line of quantity 0 counts nothing and covers no designator",
         {part().ref("R1").name("Р1-12").quantity(0), part().ref("R2").name("Р1-12")},
         "R2 x1"},
        {"COMPO items are counted, without designators",
         {part().ref("COMPO3").name("Винт").quantity(8), part().ref("COMPO4").name("Винт")},
         "COMPO x9"},
        {"the largest numbers and quantities do not overflow",
         {part().ref("R4294967295").name("Р").quantity(4294967295u),
          part().ref("R1").name("Р").quantity(4294967295u)},
         "R1-4294967295 R4294967295-8589934589 x8589934590"},
    };
    for (const GroupingCase& c : cases)
        EXPECT_EQ(printOrder(groupElements(c.elements, SpecificationSections())), c.expected)
            << c.what;
}

// Covers the three sections, which sort as 0 for blocks, 1 for standards and 2 for the rest. The
// supply document decides the section: R1 lands among the standards because its supply is "ОСТ4",
// while "Гостехснаб" stays in the rest, as a letter follows the matching start.
TEST(SpecificationGroupingTest, SectionsByBlockAndStandard) {
    SpecificationSections sections;
    // Listed with the larger number first, while the expected order has 436234 before 467444, so
    // the position in this list must not influence the sorting.
    sections.blocks =
        QStringList{QString::fromUtf8("АБВГ.467444.020"), QString::fromUtf8("АБВГ.436234.012")};
    const std::vector<Element> elements = {
        part().ref("C1").name("К10-17").supply("ОЖО.460.107ТУ"),
        part().ref("COMPO1").name("Винт М3-6gх8.58.016").supply("ГОСТ 17473-80"),
        part().ref("A3").name("Модуль процессорный").supply("АБВГ.467444.020"),
        part().ref("COMPO2").name("Шайба 3.01.016").supply("ГОСТ 11371-78"),
        part().ref("COMPO3").name("Винт М2,5-6gх6.58.016").supply("ГОСТ 17473-80"),
        part().ref("COMPO4").name("Винт М10-6gх20.58.016").supply("ГОСТ 17473-80"),
        part().ref("COMPO5").name("Втулка").supply("ОСТ4 ГО.010.030"),
        part().ref("COMPO6").name("Гайка М3").supply("ГОСТ Р ИСО 4032-2014"),
        part().ref("COMPO7").name("Стойка").supply("СТО 123-2020"),
        part().ref("COMPO8").name("Шайба 2.01.016").supply("ГОСТ 11371-78"),
        part().ref("COMPO9").name("Скоба").supply("Гостехснаб"),
        part().ref("A1").name("Модуль питания").supply("АБВГ.436234.012"),
        part().ref("R1").name("Р1-12").supply("ОСТ4"),
    };
    const std::vector<SpecificationGroup> groups = groupElements(elements, sections);
    QStringList order;
    // The section number is put in front of the name so that a group in the wrong section fails
    // even when the sequence of names is right. The numbers tie this test to the values of the
    // section enumeration.
    for (const SpecificationGroup& group : groups)
        order << QString::number(static_cast<int>(group.section)) + QLatin1Char(' ') +
                     group.element.name;
    // Blocks by decimal number; standards by kind (ГОСТ, ГОСТ Р, ОСТ, СТО), number, then
    // main parameters; the rest as ever.
    EXPECT_EQ(order, (QStringList{
                         QString::fromUtf8("0 Модуль питания"),
                         QString::fromUtf8("0 Модуль процессорный"),
                         QString::fromUtf8("1 Шайба 2.01.016"),
                         QString::fromUtf8("1 Шайба 3.01.016"),
                         QString::fromUtf8("1 Винт М2,5-6gх6.58.016"),
                         QString::fromUtf8("1 Винт М3-6gх8.58.016"),
                         QString::fromUtf8("1 Винт М10-6gх20.58.016"),
                         QString::fromUtf8("1 Гайка М3"),
                         QString::fromUtf8("1 Р1-12"),
                         QString::fromUtf8("1 Втулка"),
                         QString::fromUtf8("1 Стойка"),
                         QString::fromUtf8("2 К10-17"),
                         QString::fromUtf8("2 Скоба"),
                     }));
}

// The kind is an index into the prefix list, or -1 when nothing matches. "ГОСТ Р 50000-92" matches
// both "ГОСТ" and "ГОСТ Р" and takes the longer, 1. In "ГОСТ РВ 20.39" the longer one is followed
// by the letter В, so the match falls back to 0. A digit may follow, as in "ОСТ4". Leading spaces
// are skipped, and case matters.
TEST(SpecificationGroupingTest, StandardKindIsTheLongestPrefixBeforeANonLetter) {
    const QStringList prefixes = SpecificationSections::defaultStandardPrefixes();
    const struct {
        const char* supply;
        // Depends on the order of the default prefixes: inserting one in the middle shifts the
        // indexes after it and also the order in which standards print.
        int kind;
    } cases[] = {
        {"ГОСТ 17473-80", 0},   {"ГОСТ Р 50000-92", 1},
        {"ГОСТ Р ИСО 4032", 1}, {"ГОСТ РВ 20.39", 0},
        {"ОСТ4 ГО.010.030", 2}, {"ОСТ 107.460092.001", 2},
        {"СТО 123", 3},         {"СТП 45", 4},
        {"  ГОСТ 1", 0},        {"ГОСТ", 0},
        {"Гостехснаб", -1},     {"ОСТАНОВ", -1},
        {"ОЖО.460.107ТУ", -1},  {"", -1},
        {"гост 1", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(standardKind(QString::fromUtf8(c.supply), prefixes), c.kind) << c.supply;
    // A prefix may itself hold spaces and digits. The "-" after "ТУ 16" is not a letter, so the
    // match stands.
    EXPECT_EQ(standardKind(QString::fromUtf8("ТУ 16-2020"), {QString::fromUtf8("ТУ 16")}), 0);
    EXPECT_EQ(standardKind(QString::fromUtf8("ГОСТ 1"), {}), -1);
}

// The array is written in strictly ascending order, and comparing every pair both ways checks that
// the relation is consistent as well as correct for neighbours. "М3" precedes "М10" because 3 <
// 10. "010a" and "10a" have equal numbers but must still be ordered, so that different strings do
// not count as equal.
TEST(SpecificationGroupingTest, NaturalOrderTakesDigitsAsNumbers) {
    const char* ordered[] = {"",     "1",  "2",    "10",  "010a", "10a", "A",
                             "М2,5", "М3", "М3-6", "М10", "М10a", "Мa"};
    const int n = sizeof ordered / sizeof *ordered;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // On the diagonal i equals j and the expected value is false, which checks that a
            // string is not less than itself.
            EXPECT_EQ(lessNatural(QString::fromUtf8(ordered[i]), QString::fromUtf8(ordered[j])),
                      i < j)
                << ordered[i] << " " << ordered[j];
        }
    }
}

// The explanation is part of what makes elements identical, even though name, letters and supply
// agree here. The last check compares the two groups with each other and leaves their order open.
TEST(SpecificationGroupingTest, DifferentExplanationsMakeTwoGroups) {
    const std::vector<SpecificationGroup> groups =
        groupElements({part().ref("C1").name("К10-17").explanation("0,1 мкФ"),
                       part().ref("C2").name("К10-17").explanation("1 мкФ")},
                      SpecificationSections());
    // Stops the test here on a wrong size, since the lines below index both groups.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].quantity, 1u);
    EXPECT_EQ(groups[1].quantity, 1u);
    EXPECT_NE(groups[0].element.explanation, groups[1].element.explanation);
}

// The two groups differ in number and explanation, yet neither may be less than the other: those
// fields separate groups without ranking them. Returning true for equal keys would break the
// strict ordering that standard sorting algorithms require.
TEST(SpecificationGroupingTest, GroupOrderIsStrict) {
    const std::vector<SpecificationGroup> groups = groupElements(
        {part().ref("C1").name("К10-17"), part().ref("C9").name("К10-17").explanation("другое")},
        SpecificationSections());
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_FALSE(lessGroup(groups[0], groups[0]));
    EXPECT_FALSE(lessGroup(groups[0], groups[1]));
    EXPECT_FALSE(lessGroup(groups[1], groups[0]));
}

TEST(SpecificationGroupingTest, HeadingBlockIsSectionLettersAndSupplyDocument) {
    SpecificationSections sections;
    // Replaces the default prefixes, so supply "U" counts as a standard and "T" does not, which
    // puts the U groups first.
    sections.standardPrefixes = QStringList{QStringLiteral("U")};
    const std::vector<SpecificationGroup> groups = groupElements(
        {part().ref("C1").name("A").supply("T"), part().ref("C2").name("B").supply("T"),
         part().ref("C3").name("A").supply("U"), part().ref("C4").name("B").supply("U"),
         part().ref("R1").name("C").supply("U")},
        sections);
    // The checks below address groups by position, so the order is pinned first.
    ASSERT_EQ(printOrder(groups), "C3 x1 | C4 x1 | R1 x1 | C1 x1 | C2 x1");
    EXPECT_TRUE(sameHeadingBlock(groups[0], groups[1]));
    // C4 and R1 share section and supply document and differ in letters, which is enough to end
    // the block.
    EXPECT_FALSE(sameHeadingBlock(groups[1], groups[2]));
    // R1 and C1 differ in section, supply document and letters.
    EXPECT_FALSE(sameHeadingBlock(groups[2], groups[3]));
    EXPECT_TRUE(sameHeadingBlock(groups[3], groups[4]));
}

// A run of three or more becomes "C1...C3" on a row of its own, and a run of two becomes "C7, C8".
// Two neighbouring single numbers share a row, but C5 stays alone because a run follows it. Rows
// before the last end in a comma. A group without designators yields no rows.
TEST(SpecificationGroupingTest, DesignatorRowsPairSinglesAndEndInCommas) {
    const struct {
        std::vector<Element> elements;
        std::vector<std::string> rows;
    } cases[] = {
        {parts(part().letters("C").name("Н"), {1, 2, 3, 5, 7, 8, 10}),
         {"C1...C3,", "C5,", "C7, C8,", "C10"}},
        {parts(part().letters("R").name("Н"), {1, 3, 5}), {"R1, R3,", "R5"}},
        {parts(part().letters("R").name("Н"), {1, 3, 5, 7}), {"R1, R3,", "R5, R7"}},
        {parts(part().letters("R").name("Н"), {4, 5}), {"R4, R5"}},
        {parts(part().letters("C").name("Н"), {5, 5}), {"C5, C5"}},
        {{part().ref("A1").name("Н").quantity(2), part().ref("A4").name("Н").quantity(3)},
         {"A1, A2,", "A4...A6"}},
        {{part().ref("COMPO1").name("Н").quantity(4)}, {}},
    };
    for (const auto& c : cases) {
        const std::vector<SpecificationGroup> groups =
            groupElements(c.elements, SpecificationSections());
        // front() needs a group, and a second one would mean that the case no longer tests a
        // single list of designators.
        ASSERT_EQ(groups.size(), 1u);
        std::vector<std::string> rows;
        for (const QString& row : designatorRows(groups.front()))
            rows.push_back(row.toStdString());
        EXPECT_EQ(rows, c.rows);
    }
}

}  // namespace
