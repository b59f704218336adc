#pragma once

#include <QByteArray>
#include <QString>

#include "input/formats.h"
#include "model/element.h"

namespace bom2eskd {

class RunLog;
class TextPool;

namespace input {

/// The reports of the formats "pcad" and "ad": Windows-1251 text, one element a line, the
/// fields in double quotes and separated by `separator` ('@' and TAB): the designator, the
/// quantity, and the description "explanation\name\supply document". Lines without a double
/// quote are logged and left out; a line that ends early keeps what it had.
void readQuotedLines(const QByteArray& bytes, QChar separator, ReportReading& reading);

/// Reads one report line (decoded, possibly ending in LF); logs a malformed line to `log`.
Element readQuotedLine(const QString& line, QChar separator, const QString& blockDecimalNumber,
                       RunLog& log);

/// Reads one report line given as its Windows-1251 bytes, exactly as the line decoded by
/// windows1251() is read; a well-formed line is decoded field by field without decoding the
/// whole line first. With a pool, its texts are the pool's shared copies.
Element readQuotedLine(const char* bytes, int size, QChar separator,
                       const QString& blockDecimalNumber, RunLog& log, TextPool* pool = nullptr);

}  // namespace input

}  // namespace bom2eskd
