#pragma once

#include <vector>

#include "model/bom_document.h"
#include "model/element.h"

namespace bom2eskd {

class RunLog;

/// One element of the purchased list before it is ordered: an element of a report (which must
/// outlive it) and its quantity there times the copies of the blocks around it (64-bit, held
/// above kLargestQuantity when larger).
struct ExpandedElement {
    const Element* element;
    quint64 quantity;
};

/// The most expansions of one block that the log lists one by one: past them it says once
/// how many more there were, so that the log stays linear in the project however many copies
/// the hierarchy makes of a block. Cyclic references to one block are listed as far too.
constexpr int kListedBlockExpansions = 1000;

/// The most items the expansion makes (the elements of every block copy, the block references
/// they replace included): a hierarchy that would make more (a few dozen report lines can ask
/// for billions of copies) is an error.
constexpr size_t kLargestExpansion = size_t(1) << 24;

/// How an expansion ended.
enum class Expansion {
    /// Every block reference was replaced.
    Whole,
    /// A cyclic reference was met (logged) and left unexpanded; the rest is whole.
    CycleLeftOut,
    /// The hierarchy makes more than kLargestExpansion items (logged): the list is empty.
    TooLarge,
};

/// Builds the purchased list: the top-level document's elements with every block reference
/// replaced by that block's elements times its quantity, at any depth. Logs each expansion
/// (up to kListedBlockExpansions of a block).
Expansion expandBlocks(RunLog& log, const std::vector<BomDocument>& documents,
                       std::vector<ExpandedElement>& purchased);
/// The same, with the elements copied (each with its quantity in the list).
Expansion expandBlocks(RunLog& log, const std::vector<BomDocument>& documents,
                       std::vector<Element>& purchased);

}  // namespace bom2eskd
