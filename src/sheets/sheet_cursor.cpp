/*
 * Lays out a document sheet by sheet: callers append records to a block at the current row, then
 * hand the finished block over, which stores it, advances the sheet number and returns the row to
 * the top. Rows go down as y falls, and multi-row texts are placed from the current row without
 * moving it. Warnings collect beside the sheets in one result. Later sheets get their title block
 * as they are finished, but sheet 1 waits for the final call, since its stamp depends on how many
 * sheets there are.
 */
#include "sheets/sheet_cursor.h"

#include <cmath>
#include <utility>

#include "base/run_log.h"
#include "pcad/records.h"

namespace bom2eskd {

namespace sheets {

namespace {

/// How far below its row a heading's underline runs.
constexpr double kUnderlineDrop = 0.3;

/// Graph 1 of the title block takes up to three lines, 7 mm apart.
constexpr int kGraph1Lines = 3;
constexpr double kGraph1Pitch = 7;

/// The sheet number's cell of form 2a: 10 mm wide, its number 4 mm in.
constexpr double kSheetNumberCell = 10;
constexpr double kSheetNumberIndent = 4;

}  // namespace

SheetCursor::SheetCursor(const SheetRows& rows, const TitleBlockPlaces& titleBlock,
                         const TitleBlockTexts& texts)
    : rows_(rows), titleBlock_(titleBlock), texts_(texts), y_(rows.firstRowY) {}

void SheetCursor::textAt(QByteArray& block, int x, int y, const QString& text, bool large) {
    // The record is appended either way; a true result only means that the text calls for a quote
    // warning.
    if (pcad::appendTextRecord(block, x, y, text, large))
        laidOut_.warnings.append(quoteWarning(text));
}

void SheetCursor::numberAt(QByteArray& block, int x, int y, qint64 number) {
    pcad::appendNumberRecord(block, x, y, number);
}

int SheetCursor::heading(QByteArray& block, const TextColumn& column, const Heading& heading) {
    return this->heading(block, column, QString::fromUtf8(heading.text), heading.indent);
}

int SheetCursor::heading(QByteArray& block, const TextColumn& column, const QString& text,
                         int indent) {
    const int left = column.x + indent;
    // The indent narrows the room: with x 20, right edge 80 and indent 5, the text starts at 25
    // and has 55 to fill.
    const QStringList rows = fitText(text, column.right - left, BreakRule::Blanks).rows;
    for (int i = 0; i < rows.size(); ++i) {
        const int y = y_ - i * rows_.rowPitch;
        textAt(block, left, y, rows[i]);
        // Under the letters, from the first to the last, to a hundredth of a millimetre.
        const double underlineY = y - kUnderlineDrop;
        // A lettering width of 12.3456 gives an underline 12.35 long.
        const double right = left + std::round(letteringWidth(rows[i]) * 100) / 100;
        pcad::appendLineRecordAt(block, left, underlineY, right, underlineY);
    }
    // The cursor has not moved, so the caller uses this count to step past the heading.
    return rows.size();
}

void SheetCursor::entry(QByteArray& block, const TableEntry& entry) {
    for (const TableEntry::Piece& piece : entry.pieces()) {
        const int y = y_ - piece.row * rows_.rowPitch;
        if (piece.small) {
            pcad::appendPlacedTextRecord(block, piece.x, y, piece.text, "(Default)");
        } else {
            // Ordinary pieces go to a whole x, the fraction cut off; small ones above keep theirs.
            textAt(block, static_cast<int>(piece.x), y, piece.text);
        }
    }
    // The warning names the sheet being built, so an entry moved to the next sheet must have its
    // earlier warnings dropped, or they would remain with the old number.
    for (const TableEntry::BrokenWord& broken : entry.brokenWords()) {
        laidOut_.warnings.append(
            QString::fromUtf8("Слово \"") + broken.word + QString::fromUtf8("\" шире графы \"") +
            QString::fromUtf8(broken.caption) + QString::fromUtf8("\" документа \"") +
            texts_.designation + QString::fromUtf8("\", лист ") + QString::number(sheetNumber_) +
            QString::fromUtf8(": разорвано по краю графы; текст \"") + broken.text +
            QString::fromUtf8("\";"));
    }
}

void SheetCursor::line(QByteArray& block, int x1, double y1, int x2, double y2) {
    pcad::appendLineRecord(block, x1, y1, x2, y2);
}

void SheetCursor::stampTitleBlock(QByteArray& block) {
    textAt(block, titleBlock_.xDesignation, titleBlock_.yDesignation, texts_.designation, true);
    // The sheet number's cell is 10 mm wide: a long number moves left, or gets smaller letters.
    TableEntry number;
    // With the number's x at 100, the cell runs from 96 to 106.
    number.putNumber({titleBlock_.xSheetNumber, titleBlock_.xSheetNumber - kSheetNumberIndent,
                      titleBlock_.xSheetNumber - kSheetNumberIndent + kSheetNumberCell},
                     0, sheetNumber_);
    // entry() places its pieces from the cursor, so the cursor is lent to the title block and then
    // put back.
    const int y = y_;
    y_ = titleBlock_.ySheetNumber;
    entry(block, number);
    y_ = y;
}

void SheetCursor::stampFirstTitleBlock(QByteArray& block, int sheetCount) {
    const TitleBlockPlaces& t = titleBlock_;
    // Graph 7: left empty on a document of one sheet.
    if (sheetCount > 1) {
        pcad::appendPlacedTextRecord(block, t.xFirstSheetNumber, t.yFirstSheetNumber,
                                     QStringLiteral("1"), "(Default)", "Center");
    }
    // Graph 1: the name broken at blanks over the lines the kind leaves, the kind below.
    const double width = t.graph1Right - t.graph1Left - 2 * kColumnClearance;
    const int kindLines = texts_.documentKind.isEmpty() ? 0 : 1;
    QStringList lines = fitText(texts_.productName, width, BreakRule::Blanks).rows;
    const int nameLines = kGraph1Lines - kindLines;
    // With a kind, two lines are left for the name: a name of four rows keeps its first row, and
    // rows two to four are joined into the second line.
    if (lines.size() > nameLines) {
        // What does not fit the cell stays on its last line, too wide, and is named.
        QString last = lines.mid(nameLines - 1).join(QLatin1Char(' '));
        lines = lines.mid(0, nameLines - 1);
        lines << last;
    }
    for (const QString& line : lines) {
        // This also catches a line that was not joined but is still wider than the cell.
        if (letteringWidth(line) > width) {
            laidOut_.warnings.append(QString::fromUtf8("Наименование \"") + texts_.productName +
                                     QString::fromUtf8("\" документа \"") + texts_.designation +
                                     QString::fromUtf8("\" не помещается в графу 1 "
                                                       "основной надписи (") +
                                     QString::number(kGraph1Lines - kindLines) +
                                     QString::fromUtf8(" строки); записано шире графы;"));
        }
    }
    // Added after the width check, so the kind is not measured.
    if (kindLines)
        lines << texts_.documentKind;
    const double centre = (t.graph1Left + t.graph1Right) / 2;
    // Centres the lines about the middle: three stand at +7, 0 and -7 from it, two at +3.5 and
    // -3.5.
    const double top = t.graph1Middle + (lines.size() - 1) * kGraph1Pitch / 2;
    for (int i = 0; i < lines.size(); ++i) {
        if (pcad::appendPlacedTextRecord(block, centre, top - i * kGraph1Pitch, lines[i],
                                         "GostB-12", "Center"))
            laidOut_.warnings.append(quoteWarning(lines[i]));
    }
}

void SheetCursor::finishSheet(QByteArray block) {
    // The stamp must come before addSheet(), which advances the number it prints.
    if (sheetNumber_ > 1)
        stampTitleBlock(block);
    addSheet(std::move(block));
}

LaidOutSheets SheetCursor::take() {
    // With no sheets there is no block to stamp. Warnings from this stamp come after all the
    // others.
    if (!laidOut_.sheets.isEmpty())
        stampFirstTitleBlock(laidOut_.sheets.front(), laidOut_.sheets.size());
    return std::move(laidOut_);
}

void SheetCursor::addSheet(const QByteArray& block) {
    laidOut_.sheets.append(block);
    // Sheets added directly count too, so the numbers that follow match positions in the document.
    ++sheetNumber_;
    y_ = rows_.firstRowY;
}

}  // namespace sheets

}  // namespace bom2eskd
