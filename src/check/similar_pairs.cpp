/*
 * Answers, element by element, which others the similarity check has to warn about. The
 * constructor folds elements with identical raw texts into classes and indexes the classes by
 * last-stage name and explanation. of() has a class's partners worked out when its first member is
 * asked for and gives the later members the same result. findPartners() draws candidates from the
 * indexes for gradeAgainst() to grade, while classes with an empty name take their own path.
 */
#include "check/similar_pairs.h"

#include <algorithm>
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
    // Compares the fields that are hashed, as read: "LM358" and "lm358" must stay two classes, or
    // their difference in case would never be warned about.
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
        // Offers the next free class number; a known key keeps its old one. Elements with texts A,
        // B, A get classes 0, 1, 0, and members_ becomes {0, 2}, {1}.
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
        // Last-stage texts are enough for the indexes: each stage is computed from the one before,
        // so texts equal at any stage are equal at the last.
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
    for (size_t i = 0; i < elements.size(); ++i) {
        if (nameOf_[classOf_[i]] == emptyName_)
            emptyNameMembers_.push_back(i);
    }

    relatedNames_ = containedTexts(names);
    // The loop appends to relatedNames_ while it reads, hence the copy. With "lm358" as name 0 and
    // "lm358n" as name 1, contained[1] is {0} and relatedNames_[0] gains 1.
    const std::vector<std::vector<int>> contained = relatedNames_;
    for (size_t longer = 0; longer < contained.size(); ++longer) {
        for (const int shorter : contained[longer])
            relatedNames_[shorter].push_back(static_cast<int>(longer));
    }

    gradedFor_.assign(classes, -1);
    remaining_.resize(classes);
    for (int c = 0; c < classes; ++c)
        remaining_[c] = members_[c].size();
    partnersOf_.resize(classes);
    found_.assign(classes, false);
}

const SimilarPartners& SimilarPairs::of(size_t i) {
    const int cls = classOf_[i];
    if (!found_[cls]) {
        partnersOf_[cls] = findPartners(cls);
        found_[cls] = true;
    }
    // The countdown relies on each element being asked for once. For class {0, 2}, of(0) leaves 1
    // and keeps the partners; of(2) reaches 0 and moves them out.
    if (--remaining_[cls] == 0) {
        // The class's last member: its partners are freed on the next call.
        released_ = std::move(partnersOf_[cls]);
        partnersOf_[cls] = SimilarPartners();
        return released_;
    }
    return partnersOf_[cls];
}

SimilarPartners SimilarPairs::findPartners(int cls) {
    const int name = nameOf_[cls];
    if (name == emptyName_)
        return partnersOfEmptyName(cls);
    // The partners with other names than the empty one, graded; then the elements of the
    // empty name, every one a partner, graded only as far as they are listed.
    std::vector<SimilarPair> classes;
    gradeAgainst(cls, classesByName_[name], classes);
    if (texts_[cls].hasExplanation)
        gradeAgainst(cls, classesByExplanation_[texts_[cls].explanation[kLastStage]], classes);
    for (const int related : relatedNames_[name])
        gradeAgainst(cls, classesByName_[related], classes);

    std::vector<SimilarPair> pairs;
    for (const SimilarPair& pair : classes) {
        for (const size_t j : members_[pair.other])
            pairs.push_back({j, pair.level});
    }
    std::sort(pairs.begin(), pairs.end(),
              [](const SimilarPair& a, const SimilarPair& b) { return a.other < b.other; });

    SimilarPartners partners;
    partners.count = pairs.size() + emptyNameMembers_.size();
    const size_t listed = std::min(partners.count, size_t(kListedSimilarPartners));
    size_t fromPairs = 0;
    size_t fromEmpty = 0;
    while (partners.listed.size() < listed) {
        // Merges two ascending lists with no common element: pairs 2 and 7 with empty-name element
        // 4 give 2, 4, 7. Once the empty names run out a pair must remain, since listed never
        // exceeds both sizes together.
        const bool takePair =
            fromEmpty == emptyNameMembers_.size() ||
            (fromPairs < pairs.size() && pairs[fromPairs].other < emptyNameMembers_[fromEmpty]);
        if (takePair) {
            partners.listed.push_back(pairs[fromPairs++]);
        } else {
            const size_t j = emptyNameMembers_[fromEmpty++];
            partners.listed.push_back({j, gradeSimilarity(texts_[cls], texts_[classOf_[j]])});
        }
    }
    return partners;
}

SimilarPartners SimilarPairs::partnersOfEmptyName(int cls) {
    SimilarPartners partners;
    // No grading is needed to count: another class differs in some raw text, so it cannot grade 0,
    // and its name is empty too or contains the empty one, so it cannot grade 17.
    partners.count = classOf_.size() - members_[cls].size();
    for (size_t j = 0; j < classOf_.size() && partners.listed.size() < kListedSimilarPartners;
         ++j) {
        if (classOf_[j] != cls)
            partners.listed.push_back({j, gradeSimilarity(texts_[cls], texts_[classOf_[j]])});
    }
    return partners;
}

void SimilarPairs::gradeAgainst(int cls, const std::vector<int>& others,
                                std::vector<SimilarPair>& found) {
    for (const int other : others) {
        // The stamps need no clearing because findPartners() runs once per class. They keep a
        // class reached by both name and explanation from being counted twice.
        if (gradedFor_[other] == cls || nameOf_[other] == emptyName_)
            continue;
        gradedFor_[other] = cls;
        const SimilarityLevel level = gradeSimilarity(texts_[cls], texts_[other]);
        // Level 0 comes from cls itself, which stands in its own name's list.
        if (level != 0 && level != kNotAlike)
            found.push_back({static_cast<size_t>(other), level});
    }
}

}  // namespace bom2eskd
