#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <utility>

#include "sheets/document_layout.h"
#include "sheets/text_fit.h"

namespace bom2eskd {

namespace sheets {

/// A document laid out: the record block of every sheet, sheet 1 first (in Windows-1251, as
/// the document takes it), and the run-log warnings its texts call for, in the order they
/// arose.
struct LaidOutSheets {
    QByteArrayList sheets;
    QStringList warnings;
};

/// The texts a document puts into the title block of its sheets.
struct TitleBlockTexts {
    /// The document's designation: its block's decimal number and its code ("…ПЭ3"); the
    /// specification's is the bare number. Warnings name the document by it.
    QString designation;
    /// Graph 1 of sheet 1: the product's name (may be empty) and the document's kind
    /// ("Перечень элементов"; empty for none).
    QString productName;
    QString documentKind;
};

/// The sheet machinery a document lays out its sheets with: the rows of the sheet being
/// built (its y going down by the row pitch), the room left, the sheet numbers and the title
/// block of every finished sheet, headings with their underlines, and the records of the texts
/// (their warnings gathered). Pure: no log, no file.
class SheetCursor {
  public:
    SheetCursor(const SheetRows& rows, const TitleBlockPlaces& titleBlock,
                const TitleBlockTexts& texts);

    /// The number of the sheet being built, from 1.
    int sheetNumber() const { return sheetNumber_; }
    /// y of the current row.
    int y() const { return y_; }
    void setY(int y) { y_ = y; }
    /// Moves `rows` rows down.
    void down(int rows = 1) { y_ -= rows * rows_.rowPitch; }
    /// The lowest y the next free row may have after an entry on this sheet.
    int lowestY() const { return rows_.lowestY(sheetNumber_); }
    /// Whether a new group still has room on this sheet at the current row.
    bool roomForNewGroup() const { return y_ >= rows_.newGroupLimitY(sheetNumber_); }
    /// Whether the entry just placed went past the foot of the sheet and so moves to the next
    /// sheet: always, unless it is the first on its sheet (that one would not fit on the next
    /// one either, and stays).
    bool entryMovesOn(bool firstOnSheet) const { return y_ < lowestY() && !firstOnSheet; }

    /// Appends a text record at `x` and the current row (or `y`) to `block`.
    void text(QByteArray& block, int x, const QString& text) { textAt(block, x, y_, text); }
    void textAt(QByteArray& block, int x, int y, const QString& text, bool large = false);
    /// Appends a text record of a number (as QString::number writes it) at `x` and the current
    /// row (or `y`).
    void number(QByteArray& block, int x, qint64 number) { numberAt(block, x, y_, number); }
    static void numberAt(QByteArray& block, int x, int y, qint64 number);
    /// Appends a heading in `column` from the current row down, broken at blanks where it is
    /// wider than the column, each of its rows underlined; the cursor stays. Returns its rows.
    int heading(QByteArray& block, const TextColumn& column, const Heading& heading);
    /// The same with the heading's text and how far right of the column's x it stands.
    int heading(QByteArray& block, const TextColumn& column, const QString& text, int indent);
    /// Appends the texts of a table entry whose first row is the current row (the cursor
    /// stays there), and a warning for every word it broke at a column's edge.
    void entry(QByteArray& block, const TableEntry& entry);
    /// Whether an entry of `rows` rows, begun at the current row, ends above the foot of the
    /// sheet (the lowest y a free row may have after it).
    bool roomFor(int rows) const { return y_ - rows * rows_.rowPitch >= lowestY(); }
    /// Appends a line record.
    static void line(QByteArray& block, int x1, double y1, int x2, double y2);

    /// Finishes the sheet: stamps its title block (later sheets; sheet 1's is stamped by
    /// take()), adds it, and starts the next sheet at the first row. Hand the block over with
    /// std::move: a block still shared would be copied whole by the stamp.
    void finishSheet(QByteArray block);
    /// Adds a finished sheet as it is (a fixed sheet without title-block texts).
    void addSheet(const QByteArray& block);

    /// Adds a run-log warning (without "WARNING : ") of the document.
    void warn(const QString& warning) { laidOut_.warnings.append(warning); }
    /// The number of warnings so far, and dropping those added after such a count: for an
    /// entry taken out of its sheet again, to be laid out anew on the next one.
    int warningCount() const { return laidOut_.warnings.size(); }
    void dropWarningsAfter(int count) {
        laidOut_.warnings.erase(laidOut_.warnings.begin() + count, laidOut_.warnings.end());
    }

    /// The sheets and warnings so far.
    const LaidOutSheets& laidOut() const { return laidOut_; }
    /// The sheets and warnings, sheet 1's title block filled in (graph 1; its sheet number
    /// when there are more sheets). Call once, when the last sheet is finished.
    LaidOutSheets take();

  private:
    /// Stamps the title block of a later sheet being finished: the designation and the sheet
    /// number at their places. The one place for a text that goes into every later sheet's
    /// title block.
    void stampTitleBlock(QByteArray& block);
    /// Stamps the title block of sheet 1 (see TitleBlockPlaces).
    void stampFirstTitleBlock(QByteArray& block, int sheetCount);

    SheetRows rows_;
    TitleBlockPlaces titleBlock_;
    TitleBlockTexts texts_;
    int sheetNumber_ = 1;
    int y_;
    LaidOutSheets laidOut_;
};

}  // namespace sheets

}  // namespace bom2eskd
