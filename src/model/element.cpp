#include "model/element.h"

#include <QVarLengthArray>

#include <algorithm>
#include <limits>

#include "base/cp1251_codec.h"
#include "base/run_log.h"
#include "model/text_pool.h"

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
/// The length of the shortest of them: shorter letters contain none.
constexpr int kShortestReserved = 2;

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

/// How far readFields() got through a line.
enum class FieldsRead { Whole, NoDesignatorEnd, NoQuantity, NoDescription };

/// The quantity field as QString::toInt() reads it, taken as unsigned: "-1" is 4294967295.
quint32 readQuantity(const QChar* first, const QChar* last) {
    // Up to nine plain digits, the usual field, always fit; anything else goes to toInt().
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (last > first && last - first <= 9 && std::all_of(first, last, isDigit)) {
        quint32 value = 0;
        for (const QChar* c = first; c < last; ++c)
            value = value * 10 + (c->unicode() - '0');
        return value;
    }
    return static_cast<quint32>(text(first, last).toInt());
}

/// A text of the line: the pool's shared copy when there is a pool, else a copy of its own.
QString fieldText(TextPool* pool, const QChar* first, const QChar* last) {
    return pool ? pool->text(first, last) : text(first, last);
}

/// Reads the fields of a line whose quotes and line end are already gone, [begin, end), into
/// `element`: the designator's letters and number, the quantity and the three texts of the
/// description, and whether the designator excludes the element. Stops where the line ends
/// too early, saying where (the element then keeps what was read before).
FieldsRead readFields(const QChar* begin, const QChar* end, QChar separator, TextPool* pool,
                      Element& element) {
    // The designator field: its letters, and its digits read as one number.
    const QChar* position = begin;
    while (position < end && *position != separator)
        ++position;
    QVarLengthArray<QChar, 16> letters;
    Digits digits;
    for (const QChar* c = begin; c < position; ++c) {
        if (*c >= QLatin1Char('0') && *c <= QLatin1Char('9'))
            digits.add(*c);
        else
            letters.append(*c);
    }
    element.refLetters = fieldText(pool, letters.constData(), letters.constData() + letters.size());
    if (position == end)
        return FieldsRead::NoDesignatorEnd;
    ++position;
    if (position == end)
        return FieldsRead::NoQuantity;
    const QChar* quantityEnd = position;
    while (quantityEnd < end && *quantityEnd != separator)
        ++quantityEnd;
    if (quantityEnd == end)
        return FieldsRead::NoDescription;

    // The description: explanation \ name \ supply document (which keeps further backslashes).
    const QChar* const description = quantityEnd + 1;
    const QChar* const firstSlash = std::find(description, end, QLatin1Char('\\'));
    element.explanation = fieldText(pool, description, firstSlash);
    if (firstSlash != end) {
        const QChar* const secondSlash = std::find(firstSlash + 1, end, QLatin1Char('\\'));
        element.name = fieldText(pool, firstSlash + 1, secondSlash);
        if (secondSlash != end)
            element.supplyDocument = fieldText(pool, secondSlash + 1, end);
    }

    if (element.refLetters.size() >= kShortestReserved) {
        for (const char* reserved : kReservedLetters) {
            if (element.refLetters.contains(QLatin1String(reserved)))
                element.status = ElementStatus::Excluded;
        }
    }
    if (element.refLetters.isEmpty())
        element.status = ElementStatus::Excluded;
    element.quantity = readQuantity(position, quantityEnd);
    element.refNumber = digits.value();
    return FieldsRead::Whole;
}

/// The separator of the fields of a report format; none (0) for a format that is not read.
QChar separatorOf(BomFormat format) {
    if (format == BomFormat::Pcad)
        return QLatin1Char('@');
    if (format == BomFormat::Ad)
        return QLatin1Char('\t');
    return QChar();
}

/// Reads a well-formed report line straight from its Windows-1251 bytes, decoding by table as
/// it drops the quotes and the line end. False, with `element` half-read, for a line that the
/// decoded reading must take (a byte outside the table, a malformed line or format: what
/// logs a message).
bool readBytesByTable(const char* bytes, int size, const QString& blockDecimalNumber,
                      BomFormat format, TextPool* pool, Element& element) {
    const QChar separator = separatorOf(format);
    const ushort* const table = windows1251CharactersOfBytes();
    if (separator.isNull() || !table)
        return false;
    QVarLengthArray<QChar, 256> clean(size);
    QChar* out = clean.data();
    bool quoted = false;
    for (int i = 0; i < size; ++i) {
        const uchar byte = static_cast<uchar>(bytes[i]);
        if (byte == '"') {
            quoted = true;
        } else if (byte != '\n') {
            if (table[byte] == 0)
                return false;
            *out++ = QChar(table[byte]);
        }
    }
    if (!quoted)
        return false;
    element.decimalNumber = blockDecimalNumber;
    return readFields(clean.constData(), out, separator, pool, element) == FieldsRead::Whole;
}

}  // namespace

Element::Element(const QString& line, const QString& blockDecimalNumber, BomFormat format,
                 RunLog& log) {
    const QChar separator = separatorOf(format);
    if (separator.isNull()) {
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
    switch (readFields(clean.constData(), clean.constData() + clean.size(), separator, nullptr,
                       *this)) {
        case FieldsRead::Whole:
            break;
        case FieldsRead::NoDesignatorEnd:
            logBadLine(log, "Неожиданное окончание записи (1) : {", line);
            break;
        case FieldsRead::NoQuantity:
            logBadLine(log, "Неожиданное окончание записи (2) : {", line);
            break;
        case FieldsRead::NoDescription:
            logBadLine(log, "Неожиданное окончание записи (3) : {", line);
            break;
    }
}

Element Element::fromReportBytes(const char* bytes, int size, const QString& blockDecimalNumber,
                                 BomFormat format, RunLog& log, TextPool* pool) {
    Element element;
    if (readBytesByTable(bytes, size, blockDecimalNumber, format, pool, element))
        return element;
    return Element(windows1251()->toUnicode(bytes, size), blockDecimalNumber, format, log);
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
