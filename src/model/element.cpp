#include "model/element.h"

namespace bom2eskd {

namespace {

/// Letter combinations of designators that stay out of all documents (test points, fiducial
/// marks, unused parts).
const char* const kReservedLetters[] = {"KT", "REF", "REF_P", "REF_G", "UNUZED"};
/// The length of the shortest of them: shorter letters contain none.
constexpr int kShortestReserved = 2;

const QString kThreeBlanks = QStringLiteral("   ");

/// The most digits of a quint64.
constexpr int kMaxDigits = 20;

/// Appends a number as QString::number() writes it, without a temporary text.
void appendNumber(QString& text, quint64 number) {
    char digits[kMaxDigits];
    int at = kMaxDigits;
    do {
        digits[--at] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    text += QLatin1String(digits + at, kMaxDigits - at);
}

}  // namespace

quint64 multipliedQuantity(quint64 a, quint64 b) {
    constexpr quint64 kMost = std::numeric_limits<quint64>::max();
    return b != 0 && a > kMost / b ? kMost : a * b;
}

quint64 addedQuantity(quint64 a, quint64 b) {
    constexpr quint64 kMost = std::numeric_limits<quint64>::max();
    return a > kMost - b ? kMost : a + b;
}

ElementStatus statusOfLetters(const QString& refLetters) {
    if (refLetters.isEmpty())
        return ElementStatus::Excluded;
    if (refLetters.size() >= kShortestReserved) {
        for (const char* reserved : kReservedLetters) {
            if (refLetters.contains(QLatin1String(reserved)))
                return ElementStatus::Excluded;
        }
    }
    return ElementStatus::Accepted;
}

QString Element::toLogText() const {
    QString text;
    text.reserve(refLetters.size() + name.size() + explanation.size() + supplyDocument.size() +
                 decimalNumber.size() + 1 + 4 * kThreeBlanks.size() + kMaxDigits);
    text += refLetters;
    text += QLatin1Char('\t');
    text += name;
    text += kThreeBlanks;
    text += explanation;
    text += kThreeBlanks;
    text += supplyDocument;
    text += kThreeBlanks;
    text += decimalNumber;
    text += kThreeBlanks;
    appendNumber(text, quantity);
    return text;
}

QString Element::toListText() const {
    QString text;
    text.reserve(refLetters.size() + name.size() + explanation.size() + supplyDocument.size() + 1 +
                 3 * kThreeBlanks.size() + 2 * kMaxDigits);
    appendListText(text);
    return text;
}

void Element::appendListText(QString& text) const {
    // No reserve here: a text that many elements append to grows geometrically.
    text += refLetters;
    appendNumber(text, refNumber);
    text += QLatin1Char('\t');
    text += name;
    text += kThreeBlanks;
    text += explanation;
    text += kThreeBlanks;
    text += supplyDocument;
    text += kThreeBlanks;
    appendNumber(text, quantity);
}

bool sameKindSameBlock(const Element& a, const Element& b) {
    return a.refLetters == b.refLetters && a.name == b.name && a.explanation == b.explanation &&
           a.decimalNumber == b.decimalNumber && a.supplyDocument == b.supplyDocument;
}

bool sameKindOtherBlock(const Element& a, const Element& b) {
    return a.refLetters == b.refLetters && a.name == b.name && a.explanation == b.explanation &&
           a.supplyDocument == b.supplyDocument && a.decimalNumber != b.decimalNumber;
}

}  // namespace bom2eskd
