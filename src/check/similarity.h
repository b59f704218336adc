#pragma once

#include <vector>

#include "bom/element.h"

/// How alike two elements are: 0 the same component, 1 to 15 the stage and text where a
/// likeness was found, 17 not alike.
using SimilarityLevel = int;

/// Grades the ordered pair (a, b).
SimilarityLevel gradeSimilarity(const Element& a, const Element& b);

/// Logs a warning for every ordered pair of the purchased list that looks like two spellings
/// of one component.
void checkSimilarity(const std::vector<Element>& purchased);
