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

/// Builds the purchased list: the top-level document's elements with every block reference
/// replaced by that block's elements times its quantity, at any depth. Logs each expansion.
/// False when a cyclic reference was met (logged, and left unexpanded).
bool expandBlocks(RunLog& log, const std::vector<BomDocument>& documents,
                  std::vector<ExpandedElement>& purchased);
/// The same, with the elements copied (each with its quantity in the list).
bool expandBlocks(RunLog& log, const std::vector<BomDocument>& documents,
                  std::vector<Element>& purchased);

}  // namespace bom2eskd
