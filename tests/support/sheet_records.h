#pragma once

// The one reader of the records that the documents write on their sheets, for the tests that
// check what stands where: a text record `(text (pt X Y) "TEXT" (textStyleRef "GostB-12"))`
// (GostB-18 for the large style, "(Default)" for the small one, optionally followed by
// `(justify J)`) and a line record `(line (pt X1 Y1) (pt X2 Y2) )`, exactly as the generators
// write them. Any other line is kept as an unknown record, so that a test sees
// a record written in another shape.

#include <QString>

#include <vector>

/// One record of a sheet.
struct SheetRecord {
    bool isText = false;  // a text record
    bool isLine = false;  // a line record (neither: an unknown record)
    double x = 0;         // the (first) point
    QString y;            // as printed
    double x2 = 0;        // the second point of a line
    QString y2;
    QString text;        // as written in the file (P-CAD escapes kept)
    bool large = false;  // the GostB-18 style
    bool small = false;  // the "(Default)" style
    QString justify;     // empty: lower left
    QString line;        // the whole record line
};

/// Reads one record line (no line end).
SheetRecord parseRecord(const QString& line);

/// The records of a sheet text, one per non-empty line (lines end with LF).
std::vector<SheetRecord> parseRecords(const QString& sheet);
