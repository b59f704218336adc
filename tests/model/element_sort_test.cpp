// The portable copy of the element sort must leave equal keys exactly where libstdc++'s
// std::sort leaves them, for every length around the algorithm's thresholds and for inputs
// that drive it into heap sort.

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/element_sort.h"

using namespace bom2eskd;

namespace {

/// A key with an identity: items compare by key only, so equal keys can be told apart.
using Item = std::pair<int, int>;
bool byKey(const Item& a, const Item& b) {
    return a.first < b.first;
}

void expectSameAsStdSort(const std::vector<Item>& input) {
    std::vector<Item> expected = input;
    std::sort(expected.begin(), expected.end(), byKey);
    std::vector<Item> actual = input;
    element_sort::detail::sort(actual.begin(), actual.end(), byKey);
    ASSERT_EQ(actual, expected) << "length " << input.size();
}

TEST(ElementSort, LeavesEqualKeysWhereStdSortLeavesThem) {
    std::mt19937 random(20261216);
    const int lengths[] = {0, 1, 2, 3, 15, 16, 17, 18, 31, 32, 33, 100, 257, 1000, 5000};
    const int keyRanges[] = {1, 2, 3, 10, 1000000};
    for (int length : lengths) {
        for (int keys : keyRanges) {
            for (int round = 0; round < 5; ++round) {
                std::vector<Item> input;
                for (int i = 0; i < length; ++i)
                    input.emplace_back(static_cast<int>(random() % keys), i);
                expectSameAsStdSort(input);
            }
        }
    }
}

TEST(ElementSort, MatchesStdSortOnOrderedAndAdversarialInputs) {
    for (int length : {17, 64, 1000, 4096}) {
        std::vector<Item> ascending, descending, organPipe, sawtooth;
        for (int i = 0; i < length; ++i) {
            ascending.emplace_back(i, i);
            descending.emplace_back(length - i, i);
            organPipe.emplace_back(std::min(i, length - i), i);
            sawtooth.emplace_back(i % 7, i);
        }
        expectSameAsStdSort(ascending);
        expectSameAsStdSort(descending);
        expectSameAsStdSort(organPipe);
        expectSameAsStdSort(sawtooth);
    }
    // A median-of-three killer sequence sends the quicksort past its depth limit into heap
    // sort; halving the keys makes pairs of equal keys for the heap to place.
    const int length = 2048;
    std::vector<int> keys(length);
    for (int i = 0; i < length / 2; ++i) {
        keys[2 * i] = 2 * i + 1;
        keys[2 * i + 1] = length / 2 + 2 * i + 1;
    }
    std::vector<Item> killer;
    for (int i = 0; i < length; ++i)
        killer.emplace_back(keys[i] / 2, i);
    expectSameAsStdSort(killer);
}

}  // namespace
