/*
 * Pins down the behaviour of Element and its free functions: which designator letters keep an
 * element out, how its two text forms are laid out, how elements are ordered, and when two of them
 * count as the same kind. Elements mostly come from ElementBuilder chains that set only the fields
 * a case needs, and the results are compared with literal expectations. The tests share no mutable
 * state, so they can run in any order. Cyrillic expectations pass through one UTF-8 helper, so the
 * file must stay UTF-8 encoded.
 */
#include "model/element.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "element_builder.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The block number appears in the log text but is left out of the list text, so both formats are
// tested with it set.
const char kBlock[] = "АБВГ.668374.050";

// Letter case counts: "KT" is excluded but "kt" is accepted. Reserved letters exclude an element
// even with other letters around them, as in "XKTP" and "REFX", while "K" alone is not enough.
// Empty letters are excluded too.
TEST(ElementStatus, ReservedLettersAndNoLettersKeepAnElementOut) {
    const struct {
        const char* letters;
        ElementStatus status;
    } cases[] = {
        {"C", ElementStatus::Accepted},     {"DD", ElementStatus::Accepted},
        {"COMPO", ElementStatus::Accepted}, {"kt", ElementStatus::Accepted},
        {"K", ElementStatus::Accepted},     {"", ElementStatus::Excluded},
        {"KT", ElementStatus::Excluded},    {"SKT", ElementStatus::Excluded},
        {"REF", ElementStatus::Excluded},   {"REF_P", ElementStatus::Excluded},
        {"REF_G", ElementStatus::Excluded}, {"UNUZED", ElementStatus::Excluded},
        {"XKTP", ElementStatus::Excluded},  {"REFX", ElementStatus::Excluded},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statusOfLetters(u(c.letters)), c.status) << c.letters;
}

// The log text starts with the letters alone ("C"), the list text with the full designator
// ("C12"). A tab follows, then the remaining fields are joined by three spaces.
TEST(ElementTexts, LogAndListTextsKeepEveryField) {
    const Element e = ElementBuilder()
                          .ref("C12")
                          .name("К10-17б")
                          .explanation("0,1 мкФ")
                          .supply("ОЖО.460.107ТУ")
                          .block(kBlock)
                          .quantity(3);
    EXPECT_EQ(e.toLogText(), u("C\tК10-17б   0,1 мкФ   ОЖО.460.107ТУ   АБВГ.668374.050   3"));
    EXPECT_EQ(e.toListText(), u("C12\tК10-17б   0,1 мкФ   ОЖО.460.107ТУ   3"));
}

TEST(ElementTexts, EmptyTextsKeepTheirSeparators) {
    const Element e = ElementBuilder().ref("X0").block(kBlock).quantity(1);
    // Name, explanation and supply document are all empty, and each still brings its three-space
    // separator: 3 × 3 = 9 spaces before the next field.
    const QString nine(9, QLatin1Char(' '));
    EXPECT_EQ(e.toListText(), QStringLiteral("X0\t") + nine + QStringLiteral("1"));
    EXPECT_EQ(e.toLogText(), QStringLiteral("X\t") + nine + u("АБВГ.668374.050   1"));
    // The largest 32-bit unsigned value must print in full for both number and quantity; passing
    // through a signed int would turn it into -1.
    const Element big = ElementBuilder().letters("R").number(4294967295u).quantity(4294967295u);
    EXPECT_EQ(big.toListText(), QStringLiteral("R4294967295\t         4294967295"));
}

TEST(ElementOrder, NaturalOrderIsByDesignatorLetters) {
    std::vector<Element> elements;
    // The number is 1 throughout, so only the letters can decide the order. A prefix sorts before
    // the longer text: D before DA.
    for (const char* letters : {"X", "VT", "DA", "R", "C", "VD", "D"})
        elements.push_back(ElementBuilder().letters(letters).number(1).quantity(1));
    std::sort(elements.begin(), elements.end());
    QStringList order;
    for (const Element& e : elements)
        order << e.refLetters;
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("C D DA R VD VT X"));
}

// The order is that of raw UTF-16 values, not of a dictionary: Ё (U+0401) comes before К (U+041A),
// and ё (U+0451) after я (U+044F). A locale-aware comparison would break this.
TEST(ElementOrder, NamesCompareByCodeUnits) {
    const char* const ascending[] = {"1N5822", "ADM485", "adm485", "ЁМКОСТЬ", "К10-17",
                                     "К10-47", "Р1-12",  "я",      "ё"};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        const Element a = ElementBuilder().ref("C1").name(ascending[i]).quantity(1);
        const Element b = ElementBuilder().ref("C1").name(ascending[i + 1]).quantity(1);
        EXPECT_TRUE(lessByName(a, b)) << ascending[i];
        EXPECT_FALSE(lessByName(b, a)) << ascending[i];
    }
    // Sorting needs a strict order, so an element must not be less than itself.
    const Element a = ElementBuilder().ref("C1").name("К10").quantity(1);
    EXPECT_FALSE(lessByName(a, a));
}

// Compared as text, "10" would come before "2". The top value also catches a signed comparison,
// where 4294967295 would become -1 and fall below 10.
TEST(ElementOrder, DesignatorNumbersCompareAsNumbers) {
    const Element two = ElementBuilder().ref("C2").quantity(1);
    const Element ten = ElementBuilder().ref("C10").quantity(1);
    const Element top = ElementBuilder().ref("C4294967295").quantity(1);
    EXPECT_TRUE(lessByRefNumber(two, ten));
    EXPECT_FALSE(lessByRefNumber(ten, two));
    EXPECT_TRUE(lessByRefNumber(ten, top));
}

TEST(ElementKinds, SameKindIgnoresNumberQuantityAndStatus) {
    const Element c3 = ElementBuilder()
                           .ref("C3")
                           .name("К10-17")
                           .explanation("0,1 мкФ")
                           .supply("ТУ")
                           .block("A.1")
                           .quantity(1);
    const Element c17 = ElementBuilder()
                            .ref("C17")
                            .name("К10-17")
                            .explanation("0,1 мкФ")
                            .supply("ТУ")
                            .block("A.1")
                            .quantity(9)
                            .status(ElementStatus::Excluded);
    EXPECT_TRUE(sameKindSameBlock(c3, c17));
    EXPECT_FALSE(sameKindOtherBlock(c3, c17));
    EXPECT_TRUE(sameKindSameBlock(c3, c3));
    EXPECT_FALSE(sameKindOtherBlock(c3, c3));

    // An explanation that was never set matches one set to an empty string. Changing only
    // decimalNumber afterwards moves the pair from same block to other block.
    Element unset;
    unset.refLetters = QStringLiteral("R");
    Element empty = unset;
    empty.explanation = QStringLiteral("");
    EXPECT_TRUE(sameKindSameBlock(unset, empty));
    empty.decimalNumber = QStringLiteral("B.2");
    EXPECT_TRUE(sameKindOtherBlock(unset, empty));
}

TEST(ElementKinds, EachComparedTextMatters) {
    const Element base = ElementBuilder()
                             .ref("C1")
                             .name("К10-17")
                             .explanation("0,1 мкФ")
                             .supply("ТУ")
                             .block("A.1")
                             .quantity(1);
    // The two flags are the expected results of comparing the base element with this one.
    struct Change {
        const char* what;
        Element other;
        bool sameBlock;
        bool otherBlock;
    };
    // Most rows also move to block A.2, so that only the changed text can make sameKindOtherBlock
    // false. The last row stays in A.1 and leaves the supply document out, which tests
    // sameKindSameBlock in the same way.
    const Change changes[] = {
        {"other block",
         ElementBuilder()
             .ref("C1")
             .name("К10-17")
             .explanation("0,1 мкФ")
             .supply("ТУ")
             .block("A.2")
             .quantity(1),
         false, true},
        {"other letters",
         ElementBuilder()
             .ref("CC1")
             .name("К10-17")
             .explanation("0,1 мкФ")
             .supply("ТУ")
             .block("A.2")
             .quantity(1),
         false, false},
        {"other name",
         ElementBuilder()
             .ref("C1")
             .name("К10-47")
             .explanation("0,1 мкФ")
             .supply("ТУ")
             .block("A.2")
             .quantity(1),
         false, false},
        {"other explanation",
         ElementBuilder()
             .ref("C1")
             .name("К10-17")
             .explanation("0,1 мкф")
             .supply("ТУ")
             .block("A.2")
             .quantity(1),
         false, false},
        {"other supply document",
         ElementBuilder()
             .ref("C1")
             .name("К10-17")
             .explanation("0,1 мкФ")
             .supply("ТУ1")
             .block("A.2")
             .quantity(1),
         false, false},
        {"other supply document, same block",
         ElementBuilder().ref("C1").name("К10-17").explanation("0,1 мкФ").block("A.1").quantity(1),
         false, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sameKindSameBlock(base, c.other), c.sameBlock);
        EXPECT_EQ(sameKindOtherBlock(base, c.other), c.otherBlock);
        // Swapping the arguments must not change the answer.
        EXPECT_EQ(sameKindOtherBlock(c.other, base), c.otherBlock);
    }
}

TEST(ElementCopies, CopiesAreIndependent) {
    Element a = ElementBuilder()
                    .ref("C1")
                    .name("К10-17")
                    .explanation("x")
                    .supply("ТУ")
                    .block("A.1")
                    .quantity(2);
    // Changing the copy must leave the source as it was; the later assignment then has to carry
    // both the text and the quantity back.
    Element b = a;
    b.name = QStringLiteral("other");
    b.quantity = 5;
    EXPECT_EQ(a.name, u("К10-17"));
    EXPECT_EQ(a.quantity, 2u);
    a = b;
    EXPECT_EQ(a.name, QStringLiteral("other"));
    EXPECT_EQ(a.quantity, 5u);
}

}  // namespace
