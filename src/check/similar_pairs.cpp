#include "check/similar_pairs.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "check/text_containment.h"

namespace bom2eskd {

namespace {

/// The four texts that the grading reads, as the key of a class.
struct GradedTextsHash {
    size_t operator()(const Element* e) const {
        size_t hash = qHash(e->refLetters);
        for (const QString* text : {&e->name, &e->explanation, &e->supplyDocument})
            hash ^= qHash(*text) + 0x9e3779b9u + (hash << 6) + (hash >> 2);
        return hash;
    }
};
struct GradedTextsEqual {
    bool operator()(const Element* a, const Element* b) const {
        return a->refLetters == b->refLetters && a->name == b->name &&
               a->explanation == b->explanation && a->supplyDocument == b->supplyDocument;
    }
};

constexpr int kLastStage = kSimilarityStages - 1;
constexpr SimilarityLevel kNotAlike = 17;

}  // namespace

SimilarPairs::SimilarPairs(const std::vector<Element>& elements) : classOf_(elements.size()) {
    std::unordered_map<const Element*, int, GradedTextsHash, GradedTextsEqual> classByTexts;
    classByTexts.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        const auto inserted = classByTexts.emplace(&elements[i], static_cast<int>(members_.size()));
        if (inserted.second) {
            members_.emplace_back();
            texts_.push_back(normalizeForSimilarity(elements[i]));
        }
        classOf_[i] = inserted.first->second;
        members_[classOf_[i]].push_back(i);
    }
    const int classes = static_cast<int>(members_.size());

    QHash<QString, int> nameIndex;
    std::vector<QString> names;
    nameOf_.resize(classes);
    for (int c = 0; c < classes; ++c) {
        const QString& name = texts_[c].name[kLastStage];
        auto found = nameIndex.constFind(name);
        if (found == nameIndex.constEnd()) {
            found = nameIndex.insert(name, static_cast<int>(names.size()));
            names.push_back(name);
            classesByName_.emplace_back();
        }
        nameOf_[c] = found.value();
        classesByName_[found.value()].push_back(c);
        classesByExplanation_[texts_[c].explanation[kLastStage]].push_back(c);
    }
    const auto empty = nameIndex.constFind(QString());
    emptyName_ = empty == nameIndex.constEnd() ? -1 : empty.value();

    relatedNames_ = containedTexts(names);
    const std::vector<std::vector<int>> contained = relatedNames_;
    for (size_t longer = 0; longer < contained.size(); ++longer) {
        for (const int shorter : contained[longer])
            relatedNames_[shorter].push_back(static_cast<int>(longer));
    }

    allClasses_.resize(classes);
    std::iota(allClasses_.begin(), allClasses_.end(), 0);
    gradedFor_.assign(classes, -1);
    remaining_.resize(classes);
    for (int c = 0; c < classes; ++c)
        remaining_[c] = members_[c].size();
    pairsOf_.resize(classes);
    found_.assign(classes, false);
}

const std::vector<SimilarPair>& SimilarPairs::of(size_t i) {
    const int cls = classOf_[i];
    if (!found_[cls]) {
        pairsOf_[cls] = findPairs(cls);
        found_[cls] = true;
    }
    if (--remaining_[cls] == 0) {
        // The class's last member: its pairs are freed on the next call.
        released_.swap(pairsOf_[cls]);
        std::vector<SimilarPair>().swap(pairsOf_[cls]);
        return released_;
    }
    return pairsOf_[cls];
}

std::vector<SimilarPair> SimilarPairs::findPairs(int cls) {
    std::vector<SimilarPair> classes;
    const int name = nameOf_[cls];
    gradeAgainst(cls, classesByName_[name], classes);
    if (texts_[cls].hasExplanation)
        gradeAgainst(cls, classesByExplanation_[texts_[cls].explanation[kLastStage]], classes);
    for (const int related : relatedNames_[name])
        gradeAgainst(cls, classesByName_[related], classes);
    if (name == emptyName_)
        gradeAgainst(cls, allClasses_, classes);
    else if (emptyName_ >= 0)
        gradeAgainst(cls, classesByName_[emptyName_], classes);

    std::vector<SimilarPair> pairs;
    for (const SimilarPair& pair : classes) {
        for (const size_t j : members_[pair.other])
            pairs.push_back({j, pair.level});
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const SimilarPair& a, const SimilarPair& b) { return a.other < b.other; });
    return pairs;
}

void SimilarPairs::gradeAgainst(int cls, const std::vector<int>& others,
                                std::vector<SimilarPair>& found) {
    for (const int other : others) {
        if (gradedFor_[other] == cls)
            continue;
        gradedFor_[other] = cls;
        const SimilarityLevel level = gradeSimilarity(texts_[cls], texts_[other]);
        if (level != 0 && level != kNotAlike)
            found.push_back({static_cast<size_t>(other), level});
    }
}

}  // namespace bom2eskd
