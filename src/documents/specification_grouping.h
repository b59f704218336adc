#pragma once

#include <vector>

#include "model/element.h"

namespace bom2eskd {

/// Elements of one group whose designator numbers follow each other by one.
using DesignatorRun = std::vector<Element>;
/// The identical elements of one specification entry, as runs in ascending number order.
using SpecificationGroup = std::vector<DesignatorRun>;

/// Print order of two groups of identical elements, decided on their first elements: by
/// designator letters, then supply document, then name.
bool lessGroup(const std::vector<Element>& a, const std::vector<Element>& b);

/// Gathers the elements into groups of identical ones in print order, each split into runs of
/// consecutive designators. Empties `elements`.
std::vector<SpecificationGroup> groupElements(std::vector<Element>& elements);

/// Whether two groups stand under one group heading: equal designator letters and supply
/// document.
bool sameHeadingBlock(const SpecificationGroup& a, const SpecificationGroup& b);

}  // namespace bom2eskd
