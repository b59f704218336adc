#pragma once

#include <QString>

namespace bom2eskd {

/// How the specification names one kind of component.
struct SpecificationKind {
    /// Singular word on the row above an entry ("Резистор"); empty for unknown letters.
    QString kindWord;
    /// Plural heading word over a heading block, ending with a blank ("Резисторы ");
    /// empty for unknown letters.
    QString headingWord;
    /// Column of both words.
    int x;
};

/// The kind of components with these designator letters (exact, case-sensitive); empty words
/// in the name column for letters outside the table.
SpecificationKind specificationKind(const QString& refLetters);

}  // namespace bom2eskd
