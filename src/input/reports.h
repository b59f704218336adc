#pragma once

#include <vector>

#include "input/project_file.h"
#include "model/bom_document.h"

namespace bom2eskd {

class RunLog;

namespace input {

/// Reads the report of every entry into one document each, dropping excluded elements, and
/// logs the reading section and the listing of every block. False as soon as a report
/// cannot be opened.
bool readReports(RunLog& log, const std::vector<ProjectEntry>& entries,
                 std::vector<BomDocument>& documents);

}  // namespace input

}  // namespace bom2eskd
