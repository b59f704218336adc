#pragma once

#include <QString>

#include "model/bom_format.h"

namespace bom2eskd {

class RunLog;
class TextPool;

/// Whether an element takes part in the documents.
enum class ElementStatus : qint32 { Accepted = 0, Excluded = 2 };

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
    /// The count of the report line (later sums or run lengths of merged elements).
    quint32 quantity = 0;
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

    /// An element with empty texts and zero numbers.
    Element() = default;
    /// Reads one report line (decoded, possibly ending in LF) of the given format; logs
    /// malformed lines to `log` and sets `status`.
    Element(const QString& line, const QString& blockDecimalNumber, BomFormat format, RunLog& log);
    /// Reads one report line given as its Windows-1251 bytes, exactly as the constructor reads
    /// the line decoded by windows1251(); a well-formed line is decoded field by field without
    /// decoding the whole line first. With a pool, its texts are the pool's shared copies.
    static Element fromReportBytes(const char* bytes, int size, const QString& blockDecimalNumber,
                                   BomFormat format, RunLog& log, TextPool* pool = nullptr);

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
