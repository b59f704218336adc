#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "pcad/canvas_fields.h"

namespace bom2eskd {

namespace sheets {

/// A field value too wide for the cell its field record stands in.
struct TooWide {
    QString field;
    QString text;
    double width = 0;      // of the text, mm
    double available = 0;  // in the cell from the record's point, mm
};

/// The field records of a file whose values do not fit their cells, and its stand-ins
/// ("?NAME?", the texts that show a field in a rotated cell) whose values from `standIns` do
/// not: each value measured with the drawing font's advance widths at its style's letter
/// height along the text's direction, the cell found from the lines of the text's sheet
/// around its point. Each field is named once.
std::vector<TooWide> fieldsTooWide(const QByteArray& file,
                                   const std::vector<pcad::FieldValue>& standIns = {});

}  // namespace sheets

}  // namespace bom2eskd
