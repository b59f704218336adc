#pragma once

#include <QString>

#include <vector>

#include "model/element.h"

namespace bom2eskd {

class RunLog;

/// How alike two elements are: 0 the same component, 1 to 15 the stage and text where a
/// likeness was found, 17 not alike.
using SimilarityLevel = int;

/// The number of normalization stages: as read, lower case, no blanks, commas for points,
/// "±" for "+-".
constexpr int kSimilarityStages = 5;

/// The texts of one element that the grading compares, normalized once for every stage.
struct SimilarityTexts {
    /// The designator letters as read (compared at the first stage only).
    QString refLetters;
    /// Whether the explanation as read is not empty.
    bool hasExplanation = false;
    /// The name, explanation and supply document normalized up to each stage.
    QString name[kSimilarityStages];
    QString explanation[kSimilarityStages];
    QString supplyDocument[kSimilarityStages];
};

/// Normalizes the texts of one element for every stage.
SimilarityTexts normalizeForSimilarity(const Element& element);

/// Grades the ordered pair (a, b) from their normalized texts.
SimilarityLevel gradeSimilarity(const SimilarityTexts& a, const SimilarityTexts& b);

/// Grades the ordered pair (a, b).
SimilarityLevel gradeSimilarity(const Element& a, const Element& b);

/// The warning message of a level from 1 to 15 (it begins with a blank); empty otherwise.
QString similarityMessage(SimilarityLevel level);

/// The most similar partners listed for one element: past them the log says how many more
/// there are, once, so that the log stays linear in the list however alike its items are.
constexpr int kListedSimilarPartners = 10;

/// Logs a warning for every ordered pair of the purchased list that looks like two spellings
/// of one component, in list order; of an element with more than kListedSimilarPartners
/// partners only the first ones, then one warning saying how many more there are.
void checkSimilarity(RunLog& log, const std::vector<Element>& purchased);

}  // namespace bom2eskd
