#include "docs/purchased_list_order.h"

#include <QHash>

#include <algorithm>
#include <unordered_map>

namespace {

/// Elements of one list, keyed by the texts of sameKindSameBlock.
struct SameKindHash {
    size_t operator()(const Element* element) const { return sameKindSameBlockHash(*element); }
};
struct SameKindEqual {
    bool operator()(const Element* a, const Element* b) const { return sameKindSameBlock(*a, *b); }
};

}  // namespace

void sortByLetters(std::vector<Element>& purchased) {
    std::sort(purchased.begin(), purchased.end());
}

void sortGroupsByName(std::vector<Element>& purchased) {
    auto runStart = purchased.begin();
    while (runStart != purchased.end()) {
        auto runEnd = runStart + 1;
        while (runEnd != purchased.end() && runEnd->refLetters == runStart->refLetters)
            ++runEnd;
        std::sort(runStart, runEnd, lessByName);
        runStart = runEnd;
    }
}

void mergeDuplicates(std::vector<Element>& purchased) {
    // One pass: the first occurrence of each component of a block is kept in list order and
    // every later one adds its quantity to it.
    std::unordered_map<const Element*, size_t, SameKindHash, SameKindEqual> firstOf;
    firstOf.reserve(purchased.size());
    std::vector<Element> merged;
    for (const Element& element : purchased) {
        const auto inserted = firstOf.emplace(&element, merged.size());
        if (inserted.second)
            merged.push_back(element);
        else
            merged[inserted.first->second].quantity += element.quantity;
    }
    purchased.swap(merged);
}

size_t sameKindSameBlockHash(const Element& element) {
    size_t hash = qHash(element.refLetters);
    for (const QString* text :
         {&element.name, &element.explanation, &element.decimalNumber, &element.supplyDocument})
        hash ^= qHash(*text) + 0x9e3779b9u + (hash << 6) + (hash >> 2);
    return hash;
}
