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
         {part().ref("C3").name("К10-17"), part().ref("R1").name("Р1-12"),
          part().ref("C1").name("К10-17"), part().ref("C2").name("К10-17")},
         "C1,C2,C3 | R1"},
        {"a gap in the numbers starts a run", parts(part().letters("C").name("К10-17"), {4, 1, 2}),
         "C1,C2 C4"},
        {"numbers compare as numbers", parts(part().letters("R").name("Р1-12"), {10, 2, 9, 1}),
         "R1,R2 R9,R10"},
        {"Cyrillic supply documents in alphabet order",
         {part().ref("C1").name("К10-17").supply("ББ"),
          part().ref("C2").name("К10-17").supply("АА")},
         "C2 | C1"},
        {"DD between D and L",
         {part().ref("L1").name("L"), part().ref("DD1").name("DD"), part().ref("D1").name("D")},
         "D1 | DD1 | L1"},
        {"Latin letters before Cyrillic ones",
         {part().ref("ЭК1").name("A"), part().ref("X1").name("A"), part().ref("C2").name("Б"),
          part().ref("C1").name("K")},
         "C1 | C2 | X1 | ЭК1"},
        {"one kind and supply document ordered by name",
         {part().ref("C1").name("К10-47"), part().ref("C2").name("К10-17"),
          part().ref("C3").name("К10-47").supply("АА")},
         "C3 | C2 | C1"},
        {"the same designator twice", parts(part().letters("C").name("К10-17"), {5, 5}), "C5 C5"},
        {"a single element", {part().ref("R7").name("Р1-12")}, "R7"},
        {"no element", {}, ""},
    };
    for (const GroupingCase& c : cases) {
        std::vector<Element> elements = c.elements;
        EXPECT_EQ(printOrder(groupElements(elements)), c.expected) << c.what;
        EXPECT_TRUE(elements.empty()) << c.what;
    }
}

TEST(SpecificationGroupingTest, DifferentExplanationsMakeTwoGroups) {
    std::vector<Element> elements = {part().ref("C1").name("К10-17").explanation("0,1 мкФ"),
                                     part().ref("C2").name("К10-17").explanation("1 мкФ")};
    const std::vector<SpecificationGroup> groups = groupElements(elements);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].size(), 1u);
    EXPECT_EQ(groups[0][0].size(), 1u);
    EXPECT_EQ(groups[1].size(), 1u);
    EXPECT_EQ(groups[1][0].size(), 1u);
    EXPECT_NE(groups[0][0][0].explanation, groups[1][0][0].explanation);
}

TEST(SpecificationGroupingTest, GroupOrderIsStrict) {
    const std::vector<Element> a = {part().ref("C1").name("К10-17")};
    const std::vector<Element> b = {part().ref("C9").name("К10-17").explanation("другое")};
    EXPECT_FALSE(lessGroup(a, a));
    EXPECT_FALSE(lessGroup(a, b));
    EXPECT_FALSE(lessGroup(b, a));
}

TEST(SpecificationGroupingTest, HeadingBlockIsLettersAndSupplyDocument) {
    std::vector<Element> elements = {
        part().ref("C1").name("A").supply("T"), part().ref("C2").name("B").supply("T"),
        part().ref("C3").name("A").supply("U"), part().ref("R1").name("A").supply("U")};
    const std::vector<SpecificationGroup> groups = groupElements(elements);
    ASSERT_EQ(printOrder(groups), "C1 | C2 | C3 | R1");
    EXPECT_TRUE(sameHeadingBlock(groups[0], groups[1]));
    EXPECT_FALSE(sameHeadingBlock(groups[1], groups[2]));
    EXPECT_FALSE(sameHeadingBlock(groups[2], groups[3]));
}

}  // namespace
