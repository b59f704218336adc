#pragma once

#include <QFileInfo>
#include <QString>

#include <vector>

namespace bom2eskd {

class RunLog;

namespace input {

struct Format;

/// One accepted line of the project file: a report and the decimal number of its block.
class ProjectEntry {
  public:
    /// Path of the report: the project directory, "/", and the line's first field.
    QString bomPath;
    /// The block's decimal number, exactly as the line's second field gives it.
    QString decimalNumber;
    /// File information for bomPath, used for the suffix and base-name checks.
    QFileInfo fileInfo;
    /// The report's format, named by the third field (see findFormat()).
    const Format* format = nullptr;
    /// The line's number in the project file, from 1.
    int line = 0;

    /// bomPath + " = " + decimalNumber.
    QString toString() const;
    /// Parses one decoded line (keeping its line end); logs an error and returns false when
    /// the line is not a valid entry.
    bool parse(RunLog& log, const QString& projectDir, const QString& line);
};

/// Whether a decimal number may name a block: not empty, none of the characters a file name
/// cannot hold (", ~!@$%^&*()+|{}:<>?/\").
bool decimalNumberAllowed(const QString& decimalNumber);

/// Whether a decimal number may name a block: not empty, none of the characters a file name
/// cannot hold (", ~!@$%^&*()+|{}:<>?/\").
bool decimalNumberAllowed(const QString& decimalNumber);

/// Reads the project file: logs its section and appends the accepted entries in line order,
/// their report paths taken relative to `projectDir` (the project file's folder, absolute).
/// False only when the file cannot be opened.
bool readProjectFile(RunLog& log, const QString& projectPath, const QString& projectDir,
                     std::vector<ProjectEntry>& entries);

}  // namespace input

}  // namespace bom2eskd
