/*
 * Turns a flat element list into ordered specification groups. Twins are gathered first, then
 * sorted within their group, then the groups are ordered, and last each group is cut into runs of
 * consecutive designator numbers.
 */
#include "docs/specification_grouping.h"

#include <algorithm>

// Looks only at the first element of each group, so neither group may be empty.
bool lessGroup(const std::vector<Element>& a, const std::vector<Element>& b) {
    const Element& first = a.front();
    const Element& second = b.front();
    if (first.refLetters != second.refLetters)
        return first.refLetters < second.refLetters;
    if (first.supplyDocument != second.supplyDocument)
        return first.supplyDocument < second.supplyDocument;
    return first.name < second.name;
}

// Consumes its argument: the caller's vector is empty on return.
std::vector<SpecificationGroup> groupElements(std::vector<Element>& elements) {
    // Gather in document order: each group is the first remaining element and all its twins.
    std::vector<std::vector<Element>> gathered;
    // Each pass removes at least the front element, so the loop ends.
    while (!elements.empty()) {
        std::vector<Element> group{elements.front()};
        std::vector<Element> rest;
        for (size_t i = 1; i < elements.size(); ++i) {
            if (sameKindSameBlock(group.front(), elements[i]))
                group.push_back(elements[i]);
            else
                rest.push_back(elements[i]);
        }
        gathered.push_back(std::move(group));
        elements.swap(rest);
    }
    for (std::vector<Element>& group : gathered)
        std::sort(group.begin(), group.end(), lessByRefNumber);
    std::sort(gathered.begin(), gathered.end(), lessGroup);

    std::vector<SpecificationGroup> groups;
    for (const std::vector<Element>& gatheredGroup : gathered) {
        SpecificationGroup group;
        for (const Element& element : gatheredGroup) {
            // Needs ascending numbers: 1, 2, 3, 5 give the runs 1-3 and 5. A repeated number also
            // opens a new run.
            if (group.empty() || element.refNumber != group.back().back().refNumber + 1)
                group.push_back(DesignatorRun());
            group.back().push_back(element);
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

// Reads the first element of the first run, which every group from groupElements() has.
bool sameHeadingBlock(const SpecificationGroup& a, const SpecificationGroup& b) {
    const Element& first = a.front().front();
    const Element& second = b.front().front();
    return first.refLetters == second.refLetters && first.supplyDocument == second.supplyDocument;
}
