#include "sheets/sheet_cursor.h"

#include <utility>

#include "pcad/records.h"

namespace bom2eskd {

namespace sheets {

namespace {

/// How far below its row a heading's underline runs.
constexpr double kUnderlineDrop = 0.3;

}  // namespace

SheetCursor::SheetCursor(const SheetRows& rows, const TitleBlockPlaces& titleBlock,
                         const TitleBlockTexts& texts)
    : rows_(rows), titleBlock_(titleBlock), texts_(texts), y_(rows.firstRowY) {}

void SheetCursor::textAt(QByteArray& block, int x, int y, const QString& text, bool large) {
    if (pcad::appendTextRecord(block, x, y, text, large))
        laidOut_.warnings.append(pcad::quoteWarning(text));
}

void SheetCursor::numberAt(QByteArray& block, int x, int y, qint64 number) {
    pcad::appendNumberRecord(block, x, y, number);
}

void SheetCursor::heading(QByteArray& block, int x, const Heading& heading) {
    text(block, x + heading.indent, QString::fromUtf8(heading.text));
    const double underlineY = y_ - kUnderlineDrop;
    pcad::appendLineRecord(block, x + heading.underlineFrom, underlineY, x + heading.underlineTo,
                           underlineY);
}

void SheetCursor::line(QByteArray& block, int x1, double y1, int x2, double y2) {
    pcad::appendLineRecord(block, x1, y1, x2, y2);
}

void SheetCursor::stampTitleBlock(QByteArray& block) {
    textAt(block, titleBlock_.xDesignation, titleBlock_.yDesignation, texts_.designation, true);
    textAt(block, titleBlock_.xSheetNumber, titleBlock_.ySheetNumber,
           QString::number(sheetNumber_));
}

void SheetCursor::finishSheet(QByteArray block) {
    if (sheetNumber_ > 1 || titleBlock_.onFirstSheet)
        stampTitleBlock(block);
    addSheet(std::move(block));
}

void SheetCursor::addSheet(const QByteArray& block) {
    laidOut_.sheets.append(block);
    ++sheetNumber_;
    y_ = rows_.firstRowY;
}

}  // namespace sheets

}  // namespace bom2eskd
