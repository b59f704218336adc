#pragma once

#include "base/run_log.h"

namespace bom2eskd {

/// A section of the run log for as long as it lives: opened under its title line when made
/// (see RunLog::openSection()), "} END " when it ends. A document's writing is one.
class LogSection {
  public:
    LogSection(RunLog& log, const char* title) : log_(log) { log_.openSection(title); }
    ~LogSection() { log_.end(); }
    LogSection(const LogSection&) = delete;
    LogSection& operator=(const LogSection&) = delete;

  private:
    RunLog& log_;
};

}  // namespace bom2eskd
