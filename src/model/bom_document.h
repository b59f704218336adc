#pragma once

#include <QString>

#include <functional>
#include <vector>

#include "model/element.h"
#include "model/project_entry.h"

namespace bom2eskd {

/// The accepted elements of one report, in the order of its lines.
struct BomDocument {
    /// The decimal number of the document's project entry (also carried by every element).
    QString decimalNumber;
    /// The accepted elements, in report-line order.
    std::vector<Element> elements;
};

/// Reads the bytes of a netlist (a format read above the model: KiCad's) into the block's
/// elements, logging what it leaves out; false when it logged an error that leaves the block
/// incomplete.
using NetlistReader = std::function<bool(RunLog& log, const ProjectEntry& entry,
                                         const QByteArray& bytes, std::vector<Element>& elements)>;

/// Reads the report of every entry into one document each, dropping excluded elements, and
/// logs the reading section and the listing of every block; netlists go to `netlists`. False
/// as soon as a report cannot be opened. `whole`, when given, turns false when a netlist
/// reader logged an error.
bool readBomDocuments(RunLog& log, const std::vector<ProjectEntry>& entries,
                      std::vector<BomDocument>& documents,
                      const NetlistReader& netlists = NetlistReader(), bool* whole = nullptr);

/// One element of the purchased list before it is ordered: an element of a report (which must
/// outlive it) and its quantity there times the copies of the blocks around it.
struct ExpandedElement {
    const Element* element;
    quint32 quantity;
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
