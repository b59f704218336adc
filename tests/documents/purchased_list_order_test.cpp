/*
 * Checks the steps that make a purchased list out of expanded elements: sorting by letters,
 * sorting by name within each group, and merging duplicates. Each step changes the vector in
 * place. Sorting by name is run on a list already grouped by letters.
 */
#include "documents/purchased_list_order.h"

#include <gtest/gtest.h>

#include "purchased_fixture.h"

using namespace bom2eskd;

namespace {

QStringList lettersOf(const std::vector<Element>& list) {
    QStringList letters;
    for (const Element& e : list)
        letters << e.refLetters;
    return letters;
}

QStringList namesOf(const std::vector<Element>& list) {
    QStringList names;
    for (const Element& e : list)
        names << e.refLetters + QLatin1Char(' ') + e.name;
    return names;
}

TEST(PurchasedListOrder, GroupsFollowTheOrderOfTheLetters) {
    std::vector<Element> list;
    for (const char* letters : {"X", "VT", "R", "DD", "COMPO", "VD", "L", "D", "C", "HL"})
        list.push_back(item().letters(letters).name("N"));
    // Letters compare as plain strings, so a shorter one comes before those it begins: C before
    // COMPO, D before DD.
    sortByLetters(list);
    EXPECT_EQ(lettersOf(list).join(QLatin1Char(' ')),
              QStringLiteral("C COMPO D DD HL L R VD VT X"));
}

TEST(PurchasedListOrder, EachGroupIsSortedByNameOnItsOwn) {
    std::vector<Element> list = {
        item().letters("R").name("С2-33Н"), item().letters("C").name("К10-47"),
        item().letters("R").name("Р1-12"),  item().letters("C").name("GRM188"),
        item().letters("C").name("К10-17"), item().letters("VD").name("КД522Б"),
        item().letters("R").name("CR0805"),
    };
    // Latin names come before Cyrillic ones, so GRM188 leads the capacitors. CR0805 still follows
    // К10-47, because names don't cross from one group to another.
    sortByLetters(list);
    sortGroupsByName(list);
    EXPECT_EQ(namesOf(list),
              (QStringList{u("C GRM188"), u("C К10-17"), u("C К10-47"), u("R CR0805"), u("R Р1-12"),
                           u("R С2-33Н"), u("VD КД522Б")}));
}

TEST(PurchasedListOrder, MergesDuplicatesOfOneBlockIntoTheFirst) {
    Element first = item().letters("C").name("К10-17").quantity(2);
    first.refNumber = 3;
    Element second = first;
    second.refNumber = 17;
    second.quantity = 5;
    std::vector<Element> list = {
        first,
        item().letters("C").name("К10-17").explanation("0,1 мкФ"),          // other explanation
        item().letters("C").name("К10-17").block(subBlock(1)).quantity(4),  // other block
        second,  // non-adjacent duplicate
        item().letters("C").name("К10-17").block(subBlock(1)).quantity(3),  // duplicate in the
                                                                            // sub-block
        item().letters("R").name("К10-17"),                                 // other letters
        item().letters("C").name("К10-17"),                                 // third of the first
    };
    // The first, fourth and last elements add up to 2 + 5 + 1 = 8, and the two of the sub-block to
    // 4 + 3 = 7. Another explanation, block or set of letters keeps elements apart, so seven
    // become four, in the order of first appearance.
    mergeDuplicates(list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].quantity, 8u);
    EXPECT_EQ(list[0].refNumber, 3u);  // the first occurrence stays
    EXPECT_EQ(list[1].explanation, u("0,1 мкФ"));
    EXPECT_EQ(list[1].quantity, 1u);
    EXPECT_EQ(list[2].decimalNumber, subBlock(1));
    EXPECT_EQ(list[2].quantity, 7u);
    EXPECT_EQ(list[3].refLetters, u("R"));
}

// No step may count on a first element being there.
TEST(PurchasedListOrder, EmptyListStaysEmpty) {
    std::vector<Element> list;
    sortByLetters(list);
    sortGroupsByName(list);
    mergeDuplicates(list);
    EXPECT_TRUE(list.empty());
}

}  // namespace
