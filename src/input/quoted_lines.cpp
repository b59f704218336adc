#include "input/quoted_lines.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/cp1251_codec.h"
#include "base/encoding_check.h"
#include "base/files.h"
#include "base/run_log.h"
#include "model/text_pool.h"

namespace bom2eskd {

namespace input {

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

void logBadLine(RunLog& log, const char* message, const QString& line) {
    log.error(u(message) + line.trimmed() + QLatin1Char('}'));
}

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

    element.status = statusOfLetters(element.refLetters);
    element.quantity = readQuantity(position, quantityEnd);
    element.refNumber = digits.value();
    return FieldsRead::Whole;
}

/// Reads a well-formed report line straight from its Windows-1251 bytes, decoding by table as
/// it drops the quotes and the line end. False, with `element` half-read, for a line that the
/// decoded reading must take (a byte outside the table, a malformed line: what logs a
/// message).
bool readBytesByTable(const char* bytes, int size, QChar separator,
                      const QString& blockDecimalNumber, TextPool* pool, Element& element) {
    const ushort* const table = windows1251CharactersOfBytes();
    if (!table)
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

/// The number of LFs in the text (memchr finds them many bytes at a time).
size_t lineEnds(const QByteArray& text) {
    size_t count = 0;
    const char* at = text.constData();
    const char* const end = at + text.size();
    while ((at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at))))) {
        ++count;
        ++at;
    }
    return count;
}

}  // namespace

Element readQuotedLine(const QString& line, QChar separator, const QString& blockDecimalNumber,
                       RunLog& log) {
    Element element;
    element.decimalNumber = blockDecimalNumber;
    if (!line.contains(QLatin1Char('"'))) {
        logBadLine(log, "Неверный формат строки : {", line);
        element.status = ElementStatus::Excluded;
        return element;
    }
    // The line without its double quotes and line end, read in place: each field is copied
    // once into its member (a million report lines make this the heart of the reading).
    const QString clean = withoutQuotesAndLineEnds(line);
    switch (readFields(clean.constData(), clean.constData() + clean.size(), separator, nullptr,
                       element)) {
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
    return element;
}

Element readQuotedLine(const char* bytes, int size, QChar separator,
                       const QString& blockDecimalNumber, RunLog& log, TextPool* pool) {
    Element element;
    if (readBytesByTable(bytes, size, separator, blockDecimalNumber, pool, element))
        return element;
    return readQuotedLine(windows1251()->toUnicode(bytes, size), separator, blockDecimalNumber,
                          log);
}

void readQuotedLines(const QByteArray& bytes, QChar separator, ReportReading& reading) {
    encoding::warnIfUtf8(reading.log(), reading.path(), bytes);
    files::LineReader lines(bytes);
    reading.expect(lineEnds(bytes) + 1);
    const char* line = nullptr;
    int size = 0;
    while (lines.next(line, size)) {
        reading.add(readQuotedLine(line, size, separator, reading.decimalNumber(), reading.log(),
                                   &reading.texts()));
    }
}

}  // namespace input

}  // namespace bom2eskd
