/*
 * Builds the text and line records of a P-CAD sheet by appending to a block the caller owns, so
 * one block can gather many records. Strings are quoted and escaped by pcadstring::append, whose
 * quote count tells the caller whether the message from quoteWarning is due.
 */
#include "sheets/pcad_records.h"

#include "sheets/pcad_string.h"

namespace bom2eskd {

namespace records {

namespace {

/// Appends an integer as QString::number writes it, without a temporary text.
void appendNumber(QString& block, int number) {
    char digits[12];
    int at = sizeof digits;
    // Negating as unsigned keeps the lowest int defined, where -number would overflow.
    unsigned magnitude = number < 0 ? 0u - static_cast<unsigned>(number) : number;
    // Digits fill the buffer from its end, lowest first; testing after the first pass makes 0 come
    // out as "0".
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0)
        digits[--at] = '-';
    block += QLatin1String(digits + at, static_cast<int>(sizeof digits) - at);
}

}  // namespace

// Returns true when `text` holds a double quote; the record is appended either way.
bool appendText(QString& block, int x, int y, const QString& text, bool large) {
    // Appended piece by piece: blocks grow by many thousand records.
    block += QLatin1String("(text (pt ");
    appendNumber(block, x);
    block += QLatin1Char(' ');
    appendNumber(block, y);
    block += QLatin1String(") ");
    const bool quotes = pcadstring::append(block, text) > 0;
    block += large ? QLatin1String(" (textStyleRef \"GostB-18\"))\n")
                   : QLatin1String(" (textStyleRef \"GostB-12\"))\n");
    return quotes;
}

void appendLine(QString& block, int x1, double y1, int x2, double y2) {
    block += QLatin1String("(line (pt ");
    appendNumber(block, x1);
    block += QLatin1Char(' ');
    // Six significant digits: 1234.5678 is written as 1234.57.
    block += QString::number(y1, 'g', 6);
    block += QLatin1String(") (pt ");
    appendNumber(block, x2);
    block += QLatin1Char(' ');
    block += QString::number(y2, 'g', 6);
    block += QLatin1String(") )\n");
}

QString quoteWarning(const QString& text) {
    return QString::fromUtf8("Текст \"") + text +
           QString::fromUtf8(
               "\" содержит двойную кавычку; в документ она записана как \\\", но "
               "прочтёт ли P-CAD её так, не проверено; замените её на « »;");
}

}  // namespace records

}  // namespace bom2eskd
