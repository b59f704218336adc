#pragma once

#include <QString>

#include <limits>

namespace bom2eskd {

/// The largest quantity the documents print (a number record of a sheet, a field of a text
/// list): quantities multiplied through the block hierarchy and added up are 64-bit, and a
/// larger one is an error, never a number printed wrong.
constexpr quint64 kLargestQuantity = std::numeric_limits<qint64>::max();

/// a × b; past kLargestQuantity the result stays above it (the largest quint64).
quint64 multipliedQuantity(quint64 a, quint64 b);
/// a + b; past kLargestQuantity the result stays above it (the largest quint64).
quint64 addedQuantity(quint64 a, quint64 b);

/// Whether an element takes part in the documents.
enum class ElementStatus : qint32 { Accepted = 0, Excluded = 2 };

/// Whether an element with these designator letters takes part in the documents: letters
/// holding a reserved combination (test points "KT", fiducial marks "REF", "REF_P", "REF_G",
/// unused parts "UNUZED") and no letters at all (soldered contacts, numbered only) keep it
/// out. The one rule, applied by every reader to every element it reads whole.
ElementStatus statusOfLetters(const QString& refLetters);

/// One component, as one line of a bill-of-materials report describes it.
class Element {
  public:
    /// Whether the collection keeps the element.
    ElementStatus status = ElementStatus::Accepted;
    /// Chosen when the board is adjusted: the parts list marks its designator with "*".
    bool adjust = false;
    /// Listed in the parts list (not: in the specification and the purchased-items list only,
    /// as COMPO items are).
    bool inPartsList = true;
    /// Listed in the specification and the purchased-items list (not: in the parts list only,
    /// as a part not to be fitted that the parts list still names).
    bool inSpecification = true;
    /// The count of the report line (later products through the block hierarchy, sums or run
    /// lengths of merged elements).
    quint64 quantity = 0;
    /// Maker or supply document (third sub-field of the description).
    QString supplyDocument;
    /// Decimal number of the block whose report listed the element.
    QString decimalNumber;
    /// Every non-digit character of the designator field ("C", "DD", "COMPO").
    QString refLetters;
    /// Every digit of the designator field read as one number (0 when there is none).
    quint32 refNumber = 0;
    /// The name (second sub-field of the description).
    QString name;
    /// The second line of the name (first sub-field of the description); often empty.
    QString explanation;
    /// The parts list's "Примечание" (netlists only; the reports have none).
    QString note;
    /// The kind a netlist's fields give: the word for one ("Резистор") and for several
    /// ("Резисторы"); either may be empty. Empty in the reports' elements, whose letters
    /// alone tell their kind.
    QString kindSingular;
    QString kindPlural;

    /// An element with empty texts and zero numbers.
    Element() = default;
    /// Natural order: by refLetters.
    bool operator<(const Element& other) const { return refLetters < other.refLetters; }

    /// refLetters, TAB, name, explanation, supplyDocument, decimalNumber, quantity
    /// (the last five separated by three blanks).
    QString toLogText() const;
    /// refLetters and refNumber, TAB, name, explanation, supplyDocument, quantity.
    QString toListText() const;
    /// Appends toListText() to `text`.
    void appendListText(QString& text) const;
    /// refLetters followed by refNumber, as the documents print a designator.
    QString designator() const { return refLetters + QString::number(refNumber); }
};

/// Order by name.
inline bool lessByName(const Element& a, const Element& b) {
    return a.name < b.name;
}
/// Order by refNumber.
inline bool lessByRefNumber(const Element& a, const Element& b) {
    return a.refNumber < b.refNumber;
}
/// The same component listed twice in one block.
bool sameKindSameBlock(const Element& a, const Element& b);
/// The same component used in another block.
bool sameKindOtherBlock(const Element& a, const Element& b);

}  // namespace bom2eskd
