#pragma once

#include <vector>

#include "input/formats.h"
#include "input/project_file.h"
#include "model/bom_document.h"

namespace bom2eskd {

class RunLog;

namespace input {

/// Reads the report of every entry into one document each, dropping excluded elements, and
/// logs the reading section and the listing of every block. An entry without a decimal number
/// (a board alone) takes the one its file gives. False as soon as a report cannot be opened
/// or a block has no decimal number that may name it.
bool readReports(RunLog& log, const std::vector<ProjectEntry>& entries,
                 std::vector<BomDocument>& documents,
                 const ReadingOptions& options = ReportReading::noOptions());

}  // namespace input

}  // namespace bom2eskd
