#pragma once

#include <QString>

#include <vector>

#include "model/element.h"

namespace bom2eskd {

/// The accepted elements of one report, in the order of its lines.
struct BomDocument {
    /// The decimal number of the document's project entry (also carried by every element).
    QString decimalNumber;
    /// The accepted elements, in report-line order.
    std::vector<Element> elements;
};

}  // namespace bom2eskd
