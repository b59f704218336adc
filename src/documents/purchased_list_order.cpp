#include "documents/purchased_list_order.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "model/element_sort.h"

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
    QHash<QString, int> idOf;
    std::vector<QString> distinct;
    std::vector<RankedPlace> places(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const QString& key = list[i].*member;
        auto found = idOf.constFind(key);
        if (found == idOf.constEnd()) {
            found = idOf.insert(key, static_cast<int>(distinct.size()));
            distinct.push_back(key);
        }
        places[i] = {found.value(), i};
    }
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

/// Elements of one list, keyed by the texts of sameKindSameBlock.
struct SameKindHash {
    size_t operator()(const Element* element) const { return sameKindSameBlockHash(*element); }
};
struct SameKindEqual {
    bool operator()(const Element* a, const Element* b) const { return sameKindSameBlock(*a, *b); }
};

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
    std::unordered_map<const Element*, size_t, SameKindHash, SameKindEqual> firstOf;
    firstOf.reserve(purchased.size());
    size_t kept = 0;
    for (size_t i = 0; i < purchased.size(); ++i) {
        const auto found = firstOf.find(&purchased[i]);
        if (found != firstOf.end()) {
            purchased[found->second].quantity += purchased[i].quantity;
            continue;
        }
        if (kept != i)
            purchased[kept] = std::move(purchased[i]);
        firstOf.emplace(&purchased[kept], kept);  // the kept part is never written again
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
