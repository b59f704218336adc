#pragma once

#include <QHash>
#include <QString>

#include <vector>

#include "check/similarity.h"
#include "model/element.h"

namespace bom2eskd {

/// One warned pair (i, j) of the similarity check, seen from i.
struct SimilarPair {
    /// The index j of the other element in the list.
    size_t other;
    /// The grade of the ordered pair (i, j): 1 to 15.
    SimilarityLevel level;
};

/// Finds the ordered pairs of a list that the similarity check warns about (grade neither 0 nor
/// 17) without grading every pair: elements with equal letters, name, explanation and supply
/// document grade alike, and only those with equal fully normalized names or explanations, or
/// with one normalized name inside the other, can grade below 17.
class SimilarPairs {
  public:
    /// Indexes the list; it must outlive this object and stay unchanged.
    explicit SimilarPairs(const std::vector<Element>& elements);
    /// The pairs (i, j) in ascending order of j; valid until the next call. Asked once per i.
    const std::vector<SimilarPair>& of(size_t i);

  private:
    /// The pairs of the elements of one class, with all their other elements.
    std::vector<SimilarPair> findPairs(int cls);
    /// Grades the class against every class of the list not graded yet for it.
    void gradeAgainst(int cls, const std::vector<int>& others, std::vector<SimilarPair>& found);

    /// Class of every element.
    std::vector<int> classOf_;
    /// Elements of every class, ascending.
    std::vector<std::vector<size_t>> members_;
    /// Normalized texts of every class.
    std::vector<SimilarityTexts> texts_;
    /// Index of every class's fully normalized name among the distinct ones.
    std::vector<int> nameOf_;
    /// Classes of every distinct fully normalized name.
    std::vector<std::vector<int>> classesByName_;
    /// Distinct names that contain the name or are contained in it, for every distinct name.
    std::vector<std::vector<int>> relatedNames_;
    /// Index of the empty fully normalized name, -1 when no class has one.
    int emptyName_ = -1;
    /// Classes of every fully normalized explanation.
    QHash<QString, std::vector<int>> classesByExplanation_;
    /// All classes, in order (an empty name is contained in every other name).
    std::vector<int> allClasses_;
    /// Class last graded against every class, to grade each pair once.
    std::vector<int> gradedFor_;
    /// Members of every class not asked for yet; the pairs of a class are kept until then.
    std::vector<size_t> remaining_;
    /// Pairs of every class whose members are being asked for.
    std::vector<std::vector<SimilarPair>> pairsOf_;
    /// Whether the pairs of a class have been found.
    std::vector<bool> found_;
    /// The pairs of the class whose last member was asked for last.
    std::vector<SimilarPair> released_;
};

}  // namespace bom2eskd
