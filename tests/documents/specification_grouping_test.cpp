#include "documents/specification_grouping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "specification_fixture.h"

using namespace bom2eskd;

namespace {

/// Groups in print order: groups separated by " | ", runs by " ", designators of a run by ",".
std::string printOrder(const std::vector<SpecificationGroup>& groups) {
    QStringList groupTexts;
    for (const SpecificationGroup& group : groups) {
        QStringList runTexts;
        for (const DesignatorRun& run : group) {
            QStringList designators;
            for (const Element& element : run)
                designators << element.designator();
            runTexts << designators.join(QLatin1Char(','));
        }
        groupTexts << runTexts.join(QLatin1Char(' '));
    }
    return groupTexts.join(QStringLiteral(" | ")).toStdString();
}

struct GroupingCase {
    const char* what;
    std::vector<Element> elements;
    const char* expected;
};

TEST(SpecificationGroupingTest, GroupsIdenticalElementsInPrintOrder) {
    const GroupingCase cases[] = {
        {"twins gathered, kinds by letters",
         {part("C", 3, "К10-17"), part("R", 1, "Р1-12"), part("C", 1, "К10-17"),
          part("C", 2, "К10-17")},
         "C1,C2,C3 | R1"},
        {"a gap in the numbers starts a run", parts("C", {4, 1, 2}, "К10-17"), "C1,C2 C4"},
        {"numbers compare as numbers", parts("R", {10, 2, 9, 1}, "Р1-12"), "R1,R2 R9,R10"},
        {"Cyrillic supply documents in alphabet order",
         {part("C", 1, "К10-17", "ББ"), part("C", 2, "К10-17", "АА")},
         "C2 | C1"},
        {"DD between D and L",
         {part("L", 1, "L"), part("DD", 1, "DD"), part("D", 1, "D")},
         "D1 | DD1 | L1"},
        {"Latin letters before Cyrillic ones",
         {part("ЭК", 1, "A"), part("X", 1, "A"), part("C", 2, "Б"), part("C", 1, "K")},
         "C1 | C2 | X1 | ЭК1"},
        {"one kind and supply document ordered by name",
         {part("C", 1, "К10-47"), part("C", 2, "К10-17"), part("C", 3, "К10-47", "АА")},
         "C3 | C2 | C1"},
        {"the same designator twice", parts("C", {5, 5}, "К10-17"), "C5 C5"},
        {"a single element", {part("R", 7, "Р1-12")}, "R7"},
        {"no element", {}, ""},
    };
    for (const GroupingCase& c : cases) {
        std::vector<Element> elements = c.elements;
        EXPECT_EQ(printOrder(groupElements(elements)), c.expected) << c.what;
        EXPECT_TRUE(elements.empty()) << c.what;
    }
}

TEST(SpecificationGroupingTest, DifferentExplanationsMakeTwoGroups) {
    std::vector<Element> elements = {part("C", 1, "К10-17", "ТУ", "0,1 мкФ"),
                                     part("C", 2, "К10-17", "ТУ", "1 мкФ")};
    const std::vector<SpecificationGroup> groups = groupElements(elements);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].size(), 1u);
    EXPECT_EQ(groups[0][0].size(), 1u);
    EXPECT_EQ(groups[1].size(), 1u);
    EXPECT_EQ(groups[1][0].size(), 1u);
    EXPECT_NE(groups[0][0][0].explanation, groups[1][0][0].explanation);
}

TEST(SpecificationGroupingTest, GroupOrderIsStrict) {
    const std::vector<Element> a = {part("C", 1, "К10-17")};
    const std::vector<Element> b = {part("C", 9, "К10-17", "ТУ", "другое")};
    EXPECT_FALSE(lessGroup(a, a));
    EXPECT_FALSE(lessGroup(a, b));
    EXPECT_FALSE(lessGroup(b, a));
}

TEST(SpecificationGroupingTest, HeadingBlockIsLettersAndSupplyDocument) {
    std::vector<Element> elements = {part("C", 1, "A", "T"), part("C", 2, "B", "T"),
                                     part("C", 3, "A", "U"), part("R", 1, "A", "U")};
    const std::vector<SpecificationGroup> groups = groupElements(elements);
    ASSERT_EQ(printOrder(groups), "C1 | C2 | C3 | R1");
    EXPECT_TRUE(sameHeadingBlock(groups[0], groups[1]));
    EXPECT_FALSE(sameHeadingBlock(groups[1], groups[2]));
    EXPECT_FALSE(sameHeadingBlock(groups[2], groups[3]));
}

}  // namespace
