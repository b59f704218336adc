#include "documents/purchased_list_order.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "model/element_sort.h"
#include "model/text_pool.h"

namespace bom2eskd {

namespace {

/// An element's stand-in in a sort: the rank of its key among the distinct keys of the list
/// and its place in the list. Ranks compare exactly as the keys do, so std::sort moves the
/// stand-ins exactly as it would move the elements, at the cost of integer comparisons.
struct RankedPlace {
    int rank;
    size_t place;
};

bool lessRank(const RankedPlace& a, const RankedPlace& b) {
    return a.rank < b.rank;
}

/// The elements of a list with their quantities there, as the steps below read them.
std::vector<ExpandedElement> viewOf(const std::vector<Element>& list) {
    std::vector<ExpandedElement> view(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        view[i] = {&list[i], list[i].quantity};
    return view;
}

/// The stand-ins of the list in list order, ranked by one text member.
std::vector<RankedPlace> rankedPlaces(const std::vector<ExpandedElement>& list,
                                      QString Element::*member) {
    TextNumbers numbers;
    std::vector<RankedPlace> places(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        places[i] = {numbers.numberOf(list[i].element->*member), i};
    const std::vector<QString>& distinct = numbers.texts();
    std::vector<int> byKey(distinct.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return distinct[a] < distinct[b]; });
    std::vector<int> rankOf(distinct.size());
    for (size_t rank = 0; rank < byKey.size(); ++rank)
        rankOf[byKey[rank]] = static_cast<int>(rank);
    for (RankedPlace& place : places)
        place.rank = rankOf[place.rank];
    return places;
}

/// Puts the elements of the list in the order of the stand-ins, in place: every cycle of the
/// permutation is walked once.
void applyOrder(std::vector<Element>& list, const std::vector<RankedPlace>& places) {
    std::vector<bool> placed(list.size(), false);
    for (size_t start = 0; start < list.size(); ++start) {
        if (placed[start])
            continue;
        Element first = std::move(list[start]);
        size_t at = start;
        while (places[at].place != start) {
            list[at] = std::move(list[places[at].place]);
            placed[at] = true;
            at = places[at].place;
        }
        list[at] = std::move(first);
        placed[at] = true;
    }
}

/// The order of std::sort by designator letters as stand-ins: position j of the sorted list
/// holds the element at places[j].place, whose letters have the rank places[j].rank.
std::vector<RankedPlace> lettersOrder(const std::vector<ExpandedElement>& list) {
    std::vector<RankedPlace> places = rankedPlaces(list, &Element::refLetters);
    element_sort::sort(places.begin(), places.end(), lessRank);
    return places;
}

/// The list in an order given by stand-ins ranked by letters (`byLetters`), with every run of
/// equal letters then sorted by name: as std::sort(runStart, runEnd, lessByName) on each run
/// of the elements put in that order. Stand-ins again, ranked by name.
std::vector<RankedPlace> groupsByNameOrder(const std::vector<ExpandedElement>& list,
                                           const std::vector<RankedPlace>& byLetters) {
    const std::vector<RankedPlace> names = rankedPlaces(list, &Element::name);
    std::vector<RankedPlace> places(byLetters.size());
    for (size_t j = 0; j < byLetters.size(); ++j)
        places[j] = {names[byLetters[j].place].rank, byLetters[j].place};
    // Equal ranks are equal letters.
    size_t runStart = 0;
    while (runStart < places.size()) {
        size_t runEnd = runStart + 1;
        while (runEnd < places.size() && byLetters[runEnd].rank == byLetters[runStart].rank)
            ++runEnd;
        element_sort::sort(places.begin() + static_cast<std::ptrdiff_t>(runStart),
                           places.begin() + static_cast<std::ptrdiff_t>(runEnd), lessRank);
        runStart = runEnd;
    }
    return places;
}

/// An element of a list with its hash for sameKindSameBlock, as a key.
struct HashedElement {
    const Element* element;
    size_t hash;
};
struct SameKindHash {
    size_t operator()(const HashedElement& e) const { return e.hash; }
};
struct SameKindEqual {
    bool operator()(const HashedElement& a, const HashedElement& b) const {
        return sameKindSameBlock(*a.element, *b.element);
    }
};

/// Hashes for sameKindSameBlock of every element of the list, made of the numbers of their
/// names and blocks (equal texts, equal numbers): no text is read twice.
std::vector<size_t> sameKindHashes(const std::vector<ExpandedElement>& list) {
    TextNumbers names;
    TextNumbers blocks;
    std::vector<size_t> hashes(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const size_t hash = static_cast<size_t>(names.numberOf(list[i].element->name));
        const size_t block = static_cast<size_t>(blocks.numberOf(list[i].element->decimalNumber));
        hashes[i] = hash ^ (block + 0x9e3779b9u + (hash << 6) + (hash >> 2));
    }
    return hashes;
}

/// The elements of the list in the order of the stand-ins, every later element that is the
/// same component of the same block folded into its first occurrence (the quantities added):
/// as mergeDuplicates() on the list put in that order. One pass; only the elements kept are
/// copied, each with its quantity.
std::vector<Element> mergedInOrder(const std::vector<ExpandedElement>& list,
                                   const std::vector<RankedPlace>& order) {
    const std::vector<size_t> hashes = sameKindHashes(list);
    // Each component's first occurrence in the list, and its place in the merged list.
    std::unordered_map<HashedElement, size_t, SameKindHash, SameKindEqual> firstOf;
    firstOf.reserve(order.size());
    std::vector<Element> merged;
    for (const RankedPlace& place : order) {
        const ExpandedElement& item = list[place.place];
        const auto found = firstOf.find({item.element, hashes[place.place]});
        if (found != firstOf.end()) {
            merged[found->second].quantity =
                addedQuantity(merged[found->second].quantity, item.quantity);
            continue;
        }
        firstOf.emplace(HashedElement{item.element, hashes[place.place]}, merged.size());
        merged.push_back(*item.element);
        merged.back().quantity = item.quantity;
    }
    merged.shrink_to_fit();
    return merged;
}

}  // namespace

void sortByLetters(std::vector<Element>& purchased) {
    applyOrder(purchased, lettersOrder(viewOf(purchased)));
}

void sortGroupsByName(std::vector<Element>& purchased) {
    const std::vector<ExpandedElement> view = viewOf(purchased);
    applyOrder(purchased, groupsByNameOrder(view, rankedPlaces(view, &Element::refLetters)));
}

void mergeDuplicates(std::vector<Element>& purchased) {
    std::vector<RankedPlace> asItIs(purchased.size());
    for (size_t i = 0; i < purchased.size(); ++i)
        asItIs[i] = {0, i};
    purchased = mergedInOrder(viewOf(purchased), asItIs);
}

std::vector<Element> orderPurchasedList(const std::vector<ExpandedElement>& expanded) {
    // The two sorts as one order of stand-ins, and the merge taken in that order: the elements
    // are copied once, and only those kept.
    return mergedInOrder(expanded, groupsByNameOrder(expanded, lettersOrder(expanded)));
}

std::vector<Element> orderPurchasedList(const std::vector<Element>& expanded) {
    return orderPurchasedList(viewOf(expanded));
}

size_t sameKindSameBlockHash(const Element& element) {
    // The name and the block tell components apart well enough; the other three texts are
    // compared on equal hashes only.
    const size_t hash = qHash(element.name);
    return hash ^ (qHash(element.decimalNumber) + 0x9e3779b9u + (hash << 6) + (hash >> 2));
}

}  // namespace bom2eskd
