#include "model/element.h"

#include <algorithm>
#include <limits>

#include "base/run_log.h"

namespace bom2eskd {

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

void logBadLine(RunLog& log, const char* message, const QString& line) {
    log.error(u(message) + line.trimmed() + QLatin1Char('}'));
}

/// Letter combinations of designators that stay out of all documents (test points, fiducial
/// marks, unused parts).
const char* const kReservedLetters[] = {"KT", "REF", "REF_P", "REF_G", "UNUZED"};

const QString kThreeBlanks = QStringLiteral("   ");

/// The most digits of a quint32.
constexpr int kMaxDigits = 10;

/// A copy of the line without any double quote or LF.
QString withoutQuotesAndLineEnds(const QString& line) {
    QString clean(line.size(), Qt::Uninitialized);
    QChar* out = clean.data();
    for (const QChar c : line) {
        if (c != QLatin1Char('"') && c != QLatin1Char('\n'))
            *out++ = c;
    }
    clean.truncate(static_cast<int>(out - clean.constData()));
    return clean;
}

/// The text from `first` up to `last`.
QString text(const QChar* first, const QChar* last) {
    return QString(first, static_cast<int>(last - first));
}

/// Decimal digits read as one unsigned 32-bit number, as QString::toUInt() reads them: a
/// number that does not fit (or no digit at all) reads as 0.
class Digits {
  public:
    void add(QChar digit) {
        value_ = value_ * 10 + (digit.unicode() - '0');
        if (value_ > std::numeric_limits<quint32>::max()) {
            overflow_ = true;
            value_ = 0;
        }
    }
    quint32 value() const { return overflow_ ? 0 : static_cast<quint32>(value_); }

  private:
    quint64 value_ = 0;
    bool overflow_ = false;
};

/// Appends a number as QString::number() writes it, without a temporary text.
void appendNumber(QString& text, quint32 number) {
    char digits[kMaxDigits];
    int at = kMaxDigits;
    do {
        digits[--at] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    text += QLatin1String(digits + at, kMaxDigits - at);
}

}  // namespace

Element::Element(const QString& line, const QString& blockDecimalNumber, BomFormat format,
                 RunLog& log) {
    QChar separator;
    if (format == BomFormat::Pcad) {
        separator = QLatin1Char('@');
    } else if (format == BomFormat::Ad) {
        separator = QLatin1Char('\t');
    } else {
        // Not read at all: every text stays empty, the decimal number included.
        logBadLine(log, "Данный тип записи не поддерживается : {", line);
        status = ElementStatus::Excluded;
        return;
    }
    decimalNumber = blockDecimalNumber;
    if (!line.contains(QLatin1Char('"'))) {
        logBadLine(log, "Неверный формат строки : {", line);
        status = ElementStatus::Excluded;
        return;
    }
    // The line without its double quotes and line end, read in place: each field is copied
    // once into its member (a million report lines make this the heart of the reading).
    const QString clean = withoutQuotesAndLineEnds(line);
    const QChar* const begin = clean.constData();
    const QChar* const end = begin + clean.size();

    // The designator field: its letters, and its digits read as one number.
    const QChar* position = begin;
    while (position < end && *position != separator)
        ++position;
    refLetters.reserve(static_cast<int>(position - begin));
    Digits digits;
    for (const QChar* c = begin; c < position; ++c) {
        if (*c >= QLatin1Char('0') && *c <= QLatin1Char('9'))
            digits.add(*c);
        else
            refLetters += *c;
    }
    if (position == end) {
        logBadLine(log, "Неожиданное окончание записи (1) : {", line);
        return;
    }
    ++position;
    if (position == end) {
        logBadLine(log, "Неожиданное окончание записи (2) : {", line);
        return;
    }
    const QChar* quantityEnd = position;
    while (quantityEnd < end && *quantityEnd != separator)
        ++quantityEnd;
    if (quantityEnd == end) {
        logBadLine(log, "Неожиданное окончание записи (3) : {", line);
        return;
    }
    const int quantityAt = static_cast<int>(position - begin);
    const int quantitySize = static_cast<int>(quantityEnd - position);

    // The description: explanation \ name \ supply document (which keeps further backslashes).
    const QChar* const description = quantityEnd + 1;
    const QChar* const firstSlash = std::find(description, end, QLatin1Char('\\'));
    explanation = text(description, firstSlash);
    if (firstSlash != end) {
        const QChar* const secondSlash = std::find(firstSlash + 1, end, QLatin1Char('\\'));
        name = text(firstSlash + 1, secondSlash);
        if (secondSlash != end)
            supplyDocument = text(secondSlash + 1, end);
    }

    for (const char* reserved : kReservedLetters) {
        if (refLetters.contains(QLatin1String(reserved)))
            status = ElementStatus::Excluded;
    }
    if (refLetters.isEmpty())
        status = ElementStatus::Excluded;

    // A quantity is a signed 32-bit number taken as unsigned: "-1" is 4294967295.
    quantity = static_cast<quint32>(clean.midRef(quantityAt, quantitySize).toInt());
    refNumber = digits.value();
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
    return text;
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
