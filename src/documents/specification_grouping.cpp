#include "documents/specification_grouping.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "documents/purchased_list_order.h"
#include "model/element_sort.h"

namespace bom2eskd {

namespace {

/// Elements of one document, keyed by the texts of sameKindSameBlock.
struct SameKindHash {
    size_t operator()(const Element* element) const { return sameKindSameBlockHash(*element); }
};
struct SameKindEqual {
    bool operator()(const Element* a, const Element* b) const { return sameKindSameBlock(*a, *b); }
};

}  // namespace

bool lessGroup(const std::vector<Element>& a, const std::vector<Element>& b) {
    const Element& first = a.front();
    const Element& second = b.front();
    if (first.refLetters != second.refLetters)
        return first.refLetters < second.refLetters;
    if (first.supplyDocument != second.supplyDocument)
        return first.supplyDocument < second.supplyDocument;
    return first.name < second.name;
}

std::vector<SpecificationGroup> groupElements(std::vector<Element>& elements) {
    // Gather in document order: each group starts at the first element of its kind and takes
    // its twins in the order met. The groups are found first and then filled, each element
    // moved into its group once.
    std::vector<size_t> groupOfElement(elements.size());
    std::vector<size_t> groupSizes;
    {
        std::unordered_map<const Element*, size_t, SameKindHash, SameKindEqual> groupOf;
        groupOf.reserve(elements.size());
        for (size_t i = 0; i < elements.size(); ++i) {
            const auto inserted = groupOf.emplace(&elements[i], groupSizes.size());
            if (inserted.second)
                groupSizes.push_back(0);
            groupOfElement[i] = inserted.first->second;
            ++groupSizes[groupOfElement[i]];
        }
    }
    std::vector<std::vector<Element>> gathered(groupSizes.size());
    for (size_t g = 0; g < gathered.size(); ++g)
        gathered[g].reserve(groupSizes[g]);
    for (size_t i = 0; i < elements.size(); ++i)
        gathered[groupOfElement[i]].push_back(std::move(elements[i]));
    elements.clear();
    for (std::vector<Element>& group : gathered)
        element_sort::sort(group.begin(), group.end(), lessByRefNumber);
    element_sort::sort(gathered.begin(), gathered.end(), lessGroup);

    std::vector<SpecificationGroup> groups;
    groups.reserve(gathered.size());
    for (std::vector<Element>& gatheredGroup : gathered) {
        // Runs end where a number does not follow the one before by one.
        SpecificationGroup group;
        const auto first = std::make_move_iterator(gatheredGroup.begin());
        size_t runStart = 0;
        for (size_t i = 1; i <= gatheredGroup.size(); ++i) {
            if (i == gatheredGroup.size() ||
                gatheredGroup[i].refNumber != gatheredGroup[i - 1].refNumber + 1) {
                group.emplace_back(first + runStart, first + i);
                runStart = i;
            }
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

bool sameHeadingBlock(const SpecificationGroup& a, const SpecificationGroup& b) {
    const Element& first = a.front().front();
    const Element& second = b.front().front();
    return first.refLetters == second.refLetters && first.supplyDocument == second.supplyDocument;
}

}  // namespace bom2eskd
