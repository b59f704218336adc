#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace bom2eskd {

namespace sheets {

/// A field value too wide for the cell its field record stands in.
struct TooWide {
    QString field;
    QString text;
    double width = 0;      // of the text, mm
    double available = 0;  // in the cell from the record's point, mm
};

/// The field records of a file whose values do not fit their cells: each value measured
/// with the drawing font's advance widths at its style's letter height, the cell found
/// from the vertical lines of the record's sheet that pass the record's point. Each field
/// is named once.
std::vector<TooWide> fieldsTooWide(const QByteArray& file);

}  // namespace sheets

}  // namespace bom2eskd
