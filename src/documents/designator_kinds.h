#pragma once

#include <QString>

#include "model/element.h"
#include "sheets/document_layout.h"

namespace bom2eskd {

/// What the documents call the components of one kind of designator letters. A null text:
/// the document writes none for this kind.
struct DesignatorKind {
    /// The exact letters (case-sensitive).
    const char* refLetters;
    /// Specification: the singular word on the row above an entry ("Резистор"), the plural
    /// word of a heading block ("Резисторы"; the heading adds a blank and the supply
    /// document), and how far right of the name column both stand.
    const char* kindWord;
    const char* headingWord;
    int indent;
    /// Parts list: the heading of a group.
    sheets::Heading partsListHeading;
    /// Purchased-items sheet: the heading of a group, and the kind word of its first entry.
    sheets::Heading purchasedHeading;
    const char* purchasedKindWord;
    /// Order list of the purchased items: the kind word of a line (else the letters).
    const char* orderKindWord;
};

/// The kind of these designator letters; null for letters outside the table (no words, no
/// headings in any document).
const DesignatorKind* designatorKind(const QString& refLetters);

/// What the documents call one element's kind (the fields of DesignatorKind as texts; an
/// empty text: the document writes none).
struct KindWords {
    QString kindWord;
    QString headingWord;
    int indent = 0;
    QString partsListHeading;
    int partsListIndent = 0;
    QString purchasedHeading;
    int purchasedIndent = 0;
    QString purchasedKindWord;
    QString orderKindWord;

    bool operator==(const KindWords& other) const;
};

/// The words of an element's kind. An element whose netlist fields name a kind
/// (Element::kindSingular, kindPlural) takes the table's row whose words these are (in any
/// case; either may be missing), else the words as given: the singular as the kind words,
/// the plural as the headings, none where the fields give none. Every other element takes
/// the row of its letters.
KindWords kindWords(const Element& element);

/// A text of the table, or an empty text for a null one.
inline QString designatorText(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

}  // namespace bom2eskd
