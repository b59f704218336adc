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

/// The warned pairs (i, j) of one element i: the first of them in ascending order of j, at most
/// kListedSimilarPartners, and how many there are in all.
struct SimilarPartners {
    std::vector<SimilarPair> listed;
    size_t count = 0;
};

/// Finds the ordered pairs of a list that the similarity check warns about (grade neither 0 nor
/// 17) without grading every pair: elements with equal letters, name, explanation and supply
/// document grade alike (0 with each other), and only those with equal fully normalized names
/// or explanations, or with one normalized name inside the other, can grade below 17; every
/// such pair of different texts does. So an element's partners are counted without grading
/// them, and only those listed are graded: an empty normalized name, which is inside every
/// other name, costs as little as any other.
class SimilarPairs {
  public:
    /// Indexes the list; it must outlive this object and stay unchanged.
    explicit SimilarPairs(const std::vector<Element>& elements);
    /// The partners of element i; valid until the next call. Asked once per i.
    const SimilarPartners& of(size_t i);

  private:
    /// The partners of the elements of one class.
    SimilarPartners findPartners(int cls);
    /// The partners of a class whose fully normalized name is empty: every element of
    /// another class.
    SimilarPartners partnersOfEmptyName(int cls);
    /// Grades the class against every class of `others` not graded yet for it, leaving out
    /// the classes of the empty name (taken apart).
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
    /// The elements whose fully normalized name is empty, ascending: partners of every
    /// element with another name.
    std::vector<size_t> emptyNameMembers_;
    /// Classes of every fully normalized explanation.
    QHash<QString, std::vector<int>> classesByExplanation_;
    /// Class last graded against every class, to grade each pair once.
    std::vector<int> gradedFor_;
    /// Members of every class not asked for yet; the partners of a class are kept until then.
    std::vector<size_t> remaining_;
    /// Partners of every class whose members are being asked for.
    std::vector<SimilarPartners> partnersOf_;
    /// Whether the partners of a class have been found.
    std::vector<bool> found_;
    /// The partners of the class whose last member was asked for last.
    SimilarPartners released_;
};

}  // namespace bom2eskd
