#pragma once

#include <QString>

#include <map>
#include <vector>

#include "model/element.h"

namespace bom2eskd {

/// The accepted elements of one report, in the order of its lines.
struct BomDocument {
    /// The decimal number of the document's project entry (also carried by every element).
    QString decimalNumber;
    /// The accepted elements, in report-line order.
    std::vector<Element> elements;
    /// What the block's own file says of its title block, caption → value (a schematic's
    /// title, company, names and date); empty for a report.
    std::map<QString, QString> titleBlock;
    /// False when its reader logged an error that leaves the block incomplete.
    bool readWhole = true;
};

}  // namespace bom2eskd
