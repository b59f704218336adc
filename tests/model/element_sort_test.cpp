// The element sort must leave equal keys exactly where GNU libstdc++'s std::sort leaves them,
// for every length around the algorithm's thresholds and for inputs that drive it into heap
// sort. The oracle is a record of what libstdc++ did with each input
// (element_sort_permutations.txt beside this file), so that the test checks the same thing on
// every platform, above all where the product's portable copy of the algorithm runs (MSVC).
//
// The record is made once with libstdc++ and committed: with BOM2ESKD_RECORD_SORT=1 in the
// environment, a test program built with libstdc++ writes it anew from std::sort instead of
// checking (`BOM2ESKD_RECORD_SORT=1 build-dev/tests/model_tests --gtest_filter='ElementSort.*'`);
// elsewhere the variable is refused. The inputs come from std::mt19937 and plain arithmetic, the
// same numbers on every platform.

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/element_sort.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

/// A key with an identity: items compare by key only, so equal keys can be told apart.
using Item = std::pair<int, int>;
bool byKey(const Item& a, const Item& b) {
    return a.first < b.first;
}

/// One input, named in the record.
struct Case {
    std::string name;
    std::vector<Item> input;
};

std::vector<Case> randomCases() {
    std::vector<Case> cases;
    std::mt19937 random(20261216);
    const int lengths[] = {0, 1, 2, 3, 15, 16, 17, 18, 31, 32, 33, 100, 257, 1000, 5000};
    const int keyRanges[] = {1, 2, 3, 10, 1000000};
    for (int length : lengths) {
        for (int keys : keyRanges) {
            for (int round = 0; round < 5; ++round) {
                Case c;
                c.name = "random-" + std::to_string(length) + "-keys-" + std::to_string(keys) +
                         "-round-" + std::to_string(round);
                for (int i = 0; i < length; ++i)
                    c.input.emplace_back(static_cast<int>(random() % keys), i);
                cases.push_back(c);
            }
        }
    }
    return cases;
}

std::vector<Case> orderedAndAdversarialCases() {
    std::vector<Case> cases;
    for (int length : {17, 64, 1000, 4096}) {
        Case ascending{"ascending-" + std::to_string(length), {}};
        Case descending{"descending-" + std::to_string(length), {}};
        Case organPipe{"organ-pipe-" + std::to_string(length), {}};
        Case sawtooth{"sawtooth-" + std::to_string(length), {}};
        for (int i = 0; i < length; ++i) {
            ascending.input.emplace_back(i, i);
            descending.input.emplace_back(length - i, i);
            organPipe.input.emplace_back(std::min(i, length - i), i);
            sawtooth.input.emplace_back(i % 7, i);
        }
        cases.insert(cases.end(), {ascending, descending, organPipe, sawtooth});
    }
    // A median-of-three killer sequence sends the quicksort past its depth limit into heap
    // sort; halving the keys makes pairs of equal keys for the heap to place.
    const int length = 2048;
    std::vector<int> keys(length);
    for (int i = 0; i < length / 2; ++i) {
        keys[2 * i] = 2 * i + 1;
        keys[2 * i + 1] = length / 2 + 2 * i + 1;
    }
    Case killer{"median-of-three-killer-" + std::to_string(length), {}};
    for (int i = 0; i < length; ++i)
        killer.input.emplace_back(keys[i] / 2, i);
    cases.push_back(killer);
    return cases;
}

/// The permutation a sort made (the identities in their new order), as a 64-bit FNV-1a hash
/// of its numbers in hexadecimal.
std::string permutationHash(const std::vector<Item>& sorted) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const Item& item : sorted) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (static_cast<std::uint32_t>(item.second) >> shift) & 0xFFu;
            hash *= 1099511628211ull;
        }
    }
    return QString::number(static_cast<qulonglong>(hash), 16)
        .rightJustified(16, QLatin1Char('0'))
        .toStdString();
}

QString recordPath() {
    return sourceDir() + QStringLiteral("/tests/model/element_sort_permutations.txt");
}

bool recording() {
    const char* value = std::getenv("BOM2ESKD_RECORD_SORT");
    return value && std::string(value) == "1";
}

/// The recorded permutation hash of every case, by name.
std::map<std::string, std::string> recordedHashes() {
    std::map<std::string, std::string> hashes;
    for (const QByteArray& line : readFile(recordPath()).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (line.startsWith('#') || fields.size() != 3)
            continue;
        hashes[fields[0].toStdString()] = fields[2].toStdString();
    }
    return hashes;
}

/// The record of one group of cases as libstdc++'s std::sort sorts them.
QByteArray recordOf(const char* group, const std::vector<Case>& cases) {
    QByteArray text = QByteArray("# ") + group + "\n";
#if defined(__GLIBCXX__)
    for (const Case& c : cases) {
        std::vector<Item> sorted = c.input;
        std::sort(sorted.begin(), sorted.end(), byKey);
        text += QByteArray::fromStdString(c.name + ' ' + std::to_string(c.input.size()) + ' ' +
                                          permutationHash(sorted) + '\n');
    }
#else
    (void)cases;
#endif
    return text;
}

/// Writes the whole record (both groups) from libstdc++'s std::sort.
void writeRecord() {
#if defined(__GLIBCXX__)
    QFile file(recordPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(
        "# The permutations that GNU libstdc++'s std::sort makes of the inputs of\n"
        "# element_sort_test.cpp (items compared by key only): case, length, 64-bit FNV-1a\n"
        "# hash of the identities in sorted order. Written by that test with\n"
        "# BOM2ESKD_RECORD_SORT=1, only where it is built with libstdc++.\n");
    file.write(recordOf("random", randomCases()));
    file.write(recordOf("ordered and adversarial", orderedAndAdversarialCases()));
#else
    FAIL() << "BOM2ESKD_RECORD_SORT=1: the record is made only with libstdc++'s std::sort";
#endif
}

/// Both the portable copy of the algorithm and the sort the product uses on this platform
/// (std::sort itself with libstdc++) make the recorded permutation of every case.
void expectRecordedPermutations(const std::vector<Case>& cases) {
    const std::map<std::string, std::string> recorded = recordedHashes();
    ASSERT_FALSE(recorded.empty()) << recordPath().toStdString();
    for (const Case& c : cases) {
        const auto entry = recorded.find(c.name);
        ASSERT_NE(entry, recorded.end()) << c.name << " is not recorded";
        std::vector<Item> portable = c.input;
        element_sort::detail::sort(portable.begin(), portable.end(), byKey);
        std::vector<Item> used = c.input;
        element_sort::sort(used.begin(), used.end(), byKey);
        ASSERT_TRUE(std::is_sorted(portable.begin(), portable.end(), byKey)) << c.name;
        EXPECT_EQ(permutationHash(portable), entry->second) << c.name << " (portable copy)";
        EXPECT_EQ(permutationHash(used), entry->second) << c.name << " (element_sort::sort)";
    }
}

TEST(ElementSort, LeavesEqualKeysWhereStdSortLeavesThem) {
    if (recording()) {
        writeRecord();
        return;
    }
    expectRecordedPermutations(randomCases());
}

TEST(ElementSort, MatchesStdSortOnOrderedAndAdversarialInputs) {
    if (recording())
        GTEST_SKIP() << "the record is written by LeavesEqualKeysWhereStdSortLeavesThem";
    expectRecordedPermutations(orderedAndAdversarialCases());
}

}  // namespace
