#pragma once

#include <QString>

#include <vector>

namespace bom2eskd {

/// For every text of a list of distinct texts, the indices of the other non-empty texts that
/// occur in it as a contiguous part (hence shorter), each once, in no particular order.
/// One multi-pattern search over all texts: time proportional to their total length plus the
/// number of pairs found.
std::vector<std::vector<int>> containedTexts(const std::vector<QString>& texts);

}  // namespace bom2eskd
