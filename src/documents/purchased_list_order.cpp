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

/// The stand-ins of the list in list order, ranked by one text member.
std::vector<RankedPlace> rankedPlaces(const std::vector<Element>& list, QString Element::*member) {
    TextNumbers numbers;
    std::vector<RankedPlace> places(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        places[i] = {numbers.numberOf(list[i].*member), i};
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
std::vector<size_t> sameKindHashes(const std::vector<Element>& list) {
    TextNumbers names;
    TextNumbers blocks;
    std::vector<size_t> hashes(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const size_t hash = static_cast<size_t>(names.numberOf(list[i].name));
        const size_t block = static_cast<size_t>(blocks.numberOf(list[i].decimalNumber));
        hashes[i] = hash ^ (block + 0x9e3779b9u + (hash << 6) + (hash >> 2));
    }
    return hashes;
}

}  // namespace

void sortByLetters(std::vector<Element>& purchased) {
    // As std::sort(purchased.begin(), purchased.end()) on the elements themselves.
    std::vector<RankedPlace> places = rankedPlaces(purchased, &Element::refLetters);
    element_sort::sort(places.begin(), places.end(), lessRank);
    applyOrder(purchased, places);
}

void sortGroupsByName(std::vector<Element>& purchased) {
    // As std::sort(runStart, runEnd, lessByName) on each run of the elements themselves.
    std::vector<RankedPlace> places = rankedPlaces(purchased, &Element::name);
    size_t runStart = 0;
    while (runStart < purchased.size()) {
        size_t runEnd = runStart + 1;
        while (runEnd < purchased.size() &&
               purchased[runEnd].refLetters == purchased[runStart].refLetters)
            ++runEnd;
        element_sort::sort(places.begin() + static_cast<std::ptrdiff_t>(runStart),
                           places.begin() + static_cast<std::ptrdiff_t>(runEnd), lessRank);
        runStart = runEnd;
    }
    applyOrder(purchased, places);
}

void mergeDuplicates(std::vector<Element>& purchased) {
    // One pass: the first occurrence of each component of a block moves up to the end of the
    // kept part, and every later one adds its quantity to it.
    const std::vector<size_t> hashes = sameKindHashes(purchased);
    std::unordered_map<HashedElement, size_t, SameKindHash, SameKindEqual> firstOf;
    firstOf.reserve(purchased.size());
    size_t kept = 0;
    for (size_t i = 0; i < purchased.size(); ++i) {
        const auto found = firstOf.find({&purchased[i], hashes[i]});
        if (found != firstOf.end()) {
            purchased[found->second].quantity += purchased[i].quantity;
            continue;
        }
        if (kept != i)
            purchased[kept] = std::move(purchased[i]);
        // The kept part is never written again.
        firstOf.emplace(HashedElement{&purchased[kept], hashes[i]}, kept);
        ++kept;
    }
    purchased.erase(purchased.begin() + static_cast<std::ptrdiff_t>(kept), purchased.end());
    purchased.shrink_to_fit();
}

std::vector<Element> orderPurchasedList(std::vector<Element> expanded) {
    sortByLetters(expanded);
    sortGroupsByName(expanded);
    mergeDuplicates(expanded);
    return expanded;
}

size_t sameKindSameBlockHash(const Element& element) {
    // The name and the block tell components apart well enough; the other three texts are
    // compared on equal hashes only.
    const size_t hash = qHash(element.name);
    return hash ^ (qHash(element.decimalNumber) + 0x9e3779b9u + (hash << 6) + (hash >> 2));
}

}  // namespace bom2eskd
