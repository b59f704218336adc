/*
 * Turns designator letters into the singular and plural component words and the column they start
 * in, by searching one constant table row by row; letters without a row give empty words in the
 * name column.
 */
#include "documents/specification_kinds.h"

#include "documents/specification_layout.h"

namespace bom2eskd {

namespace {

/// One row of the kind table.
struct KindRow {
    const char* refLetters;
    const char* kindWord;
    const char* headingWord;
    int x;
};

// Letters are compared whole, so "VD" is not taken for "D" and the rows may stand in any order.
const KindRow kKinds[] = {
    {"C", "Конденсатор", "Конденсаторы ", SpecificationLayout::xName},
    {"D", "Микросхема", "Микросхемы ", SpecificationLayout::xName},
    {"L", "Индуктивность", "Индуктивности ", SpecificationLayout::xName},
    {"R", "Резистор", "Резисторы ", SpecificationLayout::xName},
    {"VD", "Диод", "Диоды ", SpecificationLayout::xName},
    {"VT", "Транзистор", "Транзисторы ", SpecificationLayout::xName},
    {"X", "Соединение контактное", "Соединения контактные ", SpecificationLayout::xName + 2},
};

}  // namespace

SpecificationKind specificationKind(const QString& refLetters) {
    for (const KindRow& row : kKinds) {
        if (refLetters == QLatin1String(row.refLetters))
            return {QString::fromUtf8(row.kindWord), QString::fromUtf8(row.headingWord), row.x};
    }
    return {QString(), QString(), SpecificationLayout::xName};
}

}  // namespace bom2eskd
