#pragma once

#include <QByteArray>
#include <QString>

namespace bom2eskd {

/// The records of a sheet block as the documents write them: text and line records in P-CAD
/// ASCII, one a line (LF), in Windows-1251. Pure formatting: no log, no file.
namespace pcad {

/// Appends a text record; `large` selects the "GostB-18" style. The string is written by
/// appendString(), in Windows-1251. Returns whether the text holds a double quote (see
/// quoteWarning() of the run log).
bool appendTextRecord(QByteArray& block, int x, int y, const QString& text, bool large = false);

/// Appends a text record of a number, as appendTextRecord() writes QString::number(number).
void appendNumberRecord(QByteArray& block, int x, int y, qint64 number);

/// Appends a text record at a point given in millimetres (printed in the shortest form, %g),
/// in the style `style` ("GostB-12", "GostB-18", "(Default)"), set by `justify` (a P-CAD
/// justification word; null for the lower left default). Returns what appendTextRecord() returns.
bool appendPlacedTextRecord(QByteArray& block, double x, double y, const QString& text,
                            const char* style, const char* justify = nullptr);

/// Appends a line record; y values print in the shortest form (%g).
void appendLineRecord(QByteArray& block, int x1, double y1, int x2, double y2);

/// Appends a line record whose x values, too, are millimetres in the shortest form (%g): an
/// integral x prints as appendLineRecord() prints it.
void appendLineRecordAt(QByteArray& block, double x1, double y1, double x2, double y2);

}  // namespace pcad

}  // namespace bom2eskd
