#include "model/element.h"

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
    QString clean = line;
    clean.remove(QLatin1Char('"')).remove(QLatin1Char('\n'));

    const int size = clean.size();
    int position = 0;
    QString digits;
    for (; position < size && clean[position] != separator; ++position) {
        const QChar c = clean[position];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        else
            refLetters += c;
    }
    if (position == size) {
        logBadLine(log, "Неожиданное окончание записи (1) : {", line);
        return;
    }
    ++position;
    if (position == size) {
        logBadLine(log, "Неожиданное окончание записи (2) : {", line);
        return;
    }
    const int quantityEnd = clean.indexOf(separator, position);
    if (quantityEnd < 0) {
        logBadLine(log, "Неожиданное окончание записи (3) : {", line);
        return;
    }
    const QString quantityText = clean.mid(position, quantityEnd - position);

    const QString description = clean.mid(quantityEnd + 1);
    const int firstSlash = description.indexOf(QLatin1Char('\\'));
    if (firstSlash < 0) {
        explanation = description;
    } else {
        explanation = description.left(firstSlash);
        const int secondSlash = description.indexOf(QLatin1Char('\\'), firstSlash + 1);
        if (secondSlash < 0) {
            name = description.mid(firstSlash + 1);
        } else {
            name = description.mid(firstSlash + 1, secondSlash - firstSlash - 1);
            supplyDocument = description.mid(secondSlash + 1);
        }
    }

    for (const char* reserved : kReservedLetters) {
        if (refLetters.contains(QLatin1String(reserved)))
            status = ElementStatus::Excluded;
    }
    if (refLetters.isEmpty())
        status = ElementStatus::Excluded;

    // A quantity is a signed 32-bit number taken as unsigned: "-1" is 4294967295.
    quantity = static_cast<quint32>(quantityText.toInt());
    refNumber = digits.toUInt();
}

QString Element::toLogText() const {
    return refLetters + QLatin1Char('\t') + name + kThreeBlanks + explanation + kThreeBlanks +
           supplyDocument + kThreeBlanks + decimalNumber + kThreeBlanks + QString::number(quantity);
}

QString Element::toListText() const {
    return refLetters + QString::number(refNumber) + QLatin1Char('\t') + name + kThreeBlanks +
           explanation + kThreeBlanks + supplyDocument + kThreeBlanks + QString::number(quantity);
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
