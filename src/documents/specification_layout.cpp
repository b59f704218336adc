#include "documents/specification_layout.h"

#include <algorithm>

namespace bom2eskd {

namespace {

/// Rows after an entry: a fixed part and a part per kind-word row, by the number of note
/// rows (0, 1, 2, 3 or more) and by whether the name has an explanation.
struct RowAdvance {
    int rows;
    int perExtraRow;
};
const RowAdvance kRowAdvance[4][2] = {
    // without explanation, with explanation
    {{3, 0}, {4, 0}},   // no note row
    {{1, 1}, {2, 1}},   // one note row
    {{1, -1}, {1, 1}},  // two note rows
    {{1, 0}, {1, 0}},   // three or more
};

}  // namespace

int SpecificationLayout::rowsAfterEntry(int noteRows, bool hasExplanation, int extraRow) {
    const RowAdvance& advance = kRowAdvance[std::min(std::max(noteRows, 0), 3)][hasExplanation];
    return advance.rows + advance.perExtraRow * extraRow;
}

}  // namespace bom2eskd
