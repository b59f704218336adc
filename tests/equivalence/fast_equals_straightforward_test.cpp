// The product's fast forms of merging, grouping, the purchased text lists and the similarity
// check give exactly what the straightforward forms give, on many random lists.

#include <gtest/gtest.h>

#include <algorithm>

#include "base/run_log.h"
#include "check/similarity.h"
#include "check/text_containment.h"
#include "documents/purchased_list_order.h"
#include "documents/purchased_list_text.h"
#include "documents/specification_grouping.h"
#include "random_elements.h"
#include "straightforward.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

constexpr quint32 kSeeds = 300;

/// The list as the purchased-items list prepares it before merging.
void sortAsPurchased(std::vector<Element>& list) {
    sortByLetters(list);
    sortGroupsByName(list);
}

/// Every group: its element, section, standard, quantity and runs.
QStringList describe(const std::vector<SpecificationGroup>& groups) {
    QStringList result;
    for (const SpecificationGroup& group : groups) {
        result << QStringLiteral("group %1 %2 %3 %4")
                      .arg(static_cast<int>(group.section))
                      .arg(group.standardKind)
                      .arg(group.standardNumber)
                      .arg(group.quantity)
               << ::describe(group.element);
        for (const DesignatorRun& run : group.runs)
            result << QStringLiteral("run %1 %2").arg(run.first).arg(run.last);
    }
    return result;
}

/// The similarity section that a check writes for the list.
template <typename Check>
QString similarityLog(const std::vector<Element>& list, Check check, int* warnings = nullptr) {
    LogCapture log;
    check(log.log(), list);
    if (warnings)
        *warnings += log.log().warningLines();
    return log.text();
}

TEST(FastEqualsStraightforward, SortsLeaveEqualKeysInTheSameOrder) {
    // Long lists with few distinct letters and names: the sorts partition, recurse and finish
    // with insertion sorts over many equal keys, and the other members show where each ends.
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        RandomElements random(seed);
        std::vector<Element> list = random.list(random.below(seed % 10 == 0 ? 3000 : 200));
        std::vector<Element> expected = list;
        straightforward::sortByLetters(expected);
        sortByLetters(list);
        ASSERT_EQ(::describe(list), ::describe(expected)) << "seed " << seed;
        straightforward::sortGroupsByName(expected);
        sortGroupsByName(list);
        ASSERT_EQ(::describe(list), ::describe(expected)) << "seed " << seed;
    }
}

TEST(FastEqualsStraightforward, MergeDuplicates) {
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        RandomElements random(seed);
        std::vector<Element> list = random.list(random.below(150));
        if (seed % 2 == 0)
            sortAsPurchased(list);
        std::vector<Element> expected = list;
        straightforward::mergeDuplicates(expected);
        mergeDuplicates(list);
        ASSERT_EQ(::describe(list), ::describe(expected)) << "seed " << seed;
    }
}

TEST(FastEqualsStraightforward, PurchasedTextLists) {
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        RandomElements random(seed);
        std::vector<Element> list = random.list(random.below(150));
        sortAsPurchased(list);
        mergeDuplicates(list);
        ASSERT_EQ(purchasedTextList(list), straightforward::purchasedTextList(list))
            << "seed " << seed;
        ASSERT_EQ(purchasedOrderList(list), straightforward::purchasedOrderList(list))
            << "seed " << seed;
    }
}

TEST(FastEqualsStraightforward, OrderPurchasedList) {
    // The sorts and the merge taken together, as the run takes them.
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        RandomElements random(seed);
        const std::vector<Element> list = random.list(random.below(seed % 10 == 0 ? 3000 : 200));
        std::vector<Element> expected = list;
        straightforward::sortByLetters(expected);
        straightforward::sortGroupsByName(expected);
        straightforward::mergeDuplicates(expected);
        ASSERT_EQ(::describe(orderPurchasedList(list)), ::describe(expected)) << "seed " << seed;
    }
}

TEST(FastEqualsStraightforward, GroupElements) {
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        RandomElements random(seed);
        std::vector<Element> elements = random.list(random.below(150));
        if (seed % 2 == 0) {
            // One document: every element of one block.
            for (Element& e : elements)
                e.decimalNumber = elements.front().decimalNumber;
        }
        // Some supply documents stand for blocks, some are standards of two kinds.
        SpecificationSections sections;
        sections.blocks = QStringList{QString::fromUtf8("ту")};
        sections.standardPrefixes = QStringList{QString::fromUtf8("Т"), QString::fromUtf8("ТУ")};
        std::vector<Element> copy = elements;
        const std::vector<SpecificationGroup> expected =
            straightforward::groupElements(copy, sections);
        const std::vector<SpecificationGroup> groups = groupElements(elements, sections);
        ASSERT_EQ(describe(groups), describe(expected)) << "seed " << seed;
    }
}

TEST(FastEqualsStraightforward, CheckSimilarity) {
    int warnings = 0;
    int summaries = 0;
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        RandomElements random(seed);
        std::vector<Element> list = random.list(random.below(80));
        if (seed % 3 != 0) {
            // As the run sees it: sorted and merged.
            sortAsPurchased(list);
            mergeDuplicates(list);
        }
        const QString expected = similarityLog(list, straightforward::checkSimilarity, &warnings);
        ASSERT_EQ(similarityLog(list, checkSimilarity), expected) << "seed " << seed;
        summaries += expected.count(QString::fromUtf8("Найдено сходство ещё с"));
    }
    EXPECT_GT(warnings, 10000);  // the lists draw many warnings of every kind
    EXPECT_GT(summaries, 100);   // and many elements with more partners than are listed
}

TEST(FastEqualsStraightforward, CheckSimilarityFindsEveryLevel) {
    // The random lists reach every level, so the comparison above covers all of them.
    std::vector<bool> seen(18, false);
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        RandomElements random(seed);
        const std::vector<Element> list = random.list(random.below(80));
        std::vector<SimilarityTexts> texts;
        for (const Element& e : list)
            texts.push_back(normalizeForSimilarity(e));
        for (const SimilarityTexts& a : texts) {
            for (const SimilarityTexts& b : texts)
                seen[gradeSimilarity(a, b)] = true;
        }
    }
    for (int level = 0; level <= 17; ++level)
        EXPECT_EQ(seen[level], level != 16) << "level " << level;
}

TEST(FastEqualsStraightforward, ContainedTexts) {
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        RandomElements random(seed);
        const QStringList pieces = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ab"),
                                    QString::fromUtf8("ж"), QStringLiteral("aab")};
        QStringList distinct;
        for (quint32 n = random.below(60); n > 0; --n) {
            const QString text = random.text(pieces, 5);
            if (!distinct.contains(text))
                distinct << text;
        }
        const std::vector<QString> texts(distinct.begin(), distinct.end());
        std::vector<std::vector<int>> found = containedTexts(texts);
        std::vector<std::vector<int>> expected = straightforward::containedTexts(texts);
        for (std::vector<int>& list : found)
            std::sort(list.begin(), list.end());
        ASSERT_EQ(found, expected) << "seed " << seed;
    }
}

}  // namespace
