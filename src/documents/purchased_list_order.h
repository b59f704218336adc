#pragma once

#include <vector>

#include "model/block_expansion.h"
#include "model/element.h"

namespace bom2eskd {

/// Sorts the purchased list by designator letters (unstable).
void sortByLetters(std::vector<Element>& purchased);

/// Sorts every run of equal designator letters by name (unstable).
void sortGroupsByName(std::vector<Element>& purchased);

/// Folds every later element that is the same component of the same block into its first
/// occurrence, adding up the quantities; the first occurrence keeps its place.
void mergeDuplicates(std::vector<Element>& purchased);

/// The purchased-items list as its sheet, its text lists and the similarity check take it: the
/// expanded list sorted by designator letters, each run of equal letters by name, and every
/// repeated component of a block merged into its first occurrence (the steps above, in turn).
std::vector<Element> orderPurchasedList(const std::vector<ExpandedElement>& expanded);
/// The same from a list of elements (each with its own quantity).
std::vector<Element> orderPurchasedList(const std::vector<Element>& expanded);

/// A hash for sameKindSameBlock: elements that it finds equal hash alike.
size_t sameKindSameBlockHash(const Element& element);

}  // namespace bom2eskd
