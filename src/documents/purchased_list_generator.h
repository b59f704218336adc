#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "base/files.h"
#include "model/element.h"
#include "sheets/schematic_emitter.h"

namespace bom2eskd {

class RunLog;

/// Writes the purchased-items list (ВП) of the whole project and its two text lists, from the
/// list as orderPurchasedList() gives it.
class PurchasedListGenerator {
  public:
    /// The outputs go to `out`; the sheet file is made from "vp_canvas.sch" in `canvasDir`.
    PurchasedListGenerator(RunLog& log, const files::OutputFolder& out, const QString& canvasDir,
                           const std::vector<Element>& purchased, const QString& topDecimalNumber,
                           const DocumentOptions& options = DocumentOptions());
    /// Writes the sheet file, with its run-log section. Each
    /// writer returns false when its file was not written whole.
    bool writeSheet();
    /// Writes the plain list "ВП.txt".
    bool writeTextList();
    /// Writes the order list "ВП_для_заказа.txt".
    bool writeOrderList();

    /// The record text of every sheet built by writeSheet(), in sheet order.
    const QStringList& sheets() const { return emitter_.sheets(); }
    /// Where the sheet file and the two text lists go.
    const QString& sheetPath() const { return emitter_.outputPath(); }
    const QString& textListPath() const { return textListPath_; }
    const QString& orderListPath() const { return orderListPath_; }

  private:
    RunLog& log_;
    /// Lays out one sheet from `cursor_` on and hands it to the emitter.
    void buildSheet();
    /// Writes the heading of the group that begins at `cursor_`, if its letters have one.
    void writeGroupHeading();
    /// Writes the entry at `cursor_` in the form `kindWordMode_` selects; false when the
    /// entry was split (only when `maySplit`) and goes on on the next sheet.
    bool writeEntry(bool maySplit);
    /// The entry with the kind word on its first row and the name on the second.
    bool writeKindWordEntry(bool maySplit);
    /// The entry with the name on its first row.
    bool writePlainEntry(bool maySplit);
    /// The rest of an entry split at the foot of the sheet before: its name row again, the
    /// remaining further-block rows and the total row.
    bool writeContinuation();
    /// Writes the further-block rows and the total row of the entry; false when it stopped
    /// at the foot of the sheet (only when `maySplit`).
    bool writeEntryTail(bool maySplit);
    /// The decimal number (unless the top block's) and the quantity twice, at `currentY_`.
    void writeBlockColumns(const Element& element);
    /// Appends a text record to the entry at `currentY_`.
    void writeText(int x, const QString& text);
    /// The lowest value `currentY_` may have after an entry on the sheet being built.
    int lowestFreeY() const;

    // Layout, in millimetres.
    const int firstRowY = 259;
    const int lowestYNextSheets = 27;
    const int rowPitch = 8;
    const int rowsFirstSheet = 24;
    const int rowsNextSheets = 29;
    const int xName = 32;
    const int xSupplyDocument = 143;
    const int xQuantity = 331;
    const int xTotal = 379;
    const int xExplanation = 35;
    const int xDecimalNumber = 277;
    const int xSheetNumber = 408;
    const int ySheetNumber = 7;
    const int xDesignation = 330;
    const int yDesignation = 10;
    /// Rows of room a new group needs below the sheet's lowest row, or it goes to the next sheet.
    const int rowsForNewGroup = 6;

    /// The further-block rows and total row of the entry being written.
    struct EntryTail {
        /// The sum of the quantities written so far.
        quint32 total = 0;
        /// Whether a further-block row was written.
        bool hasFurtherRows = false;
        /// How far the first further-block row stands above `currentY_` (beside the name).
        int firstRowLift = 0;
        /// Whether an empty row comes before each further-block row.
        bool emptyRowBefore = false;
        /// Rows between the total row and the next free row.
        int rowsAfterTotal = 1;
        /// Whether the entry was split and goes on at the top of the next sheet.
        bool continues = false;
    };

    const std::vector<Element>& purchased_;
    QString topDecimalNumber_;
    QString failingSuffix_;
    QString textListPath_;
    QString orderListPath_;
    SchematicEmitter emitter_;

    /// y of the next row to be written.
    int currentY_ = 0;
    /// Number of the sheet being built, from 1.
    quint32 sheetNumber_ = 1;
    /// Whether the next entry is written in the kind-word form.
    bool kindWordMode_ = true;
    /// The next element to be placed.
    size_t cursor_ = 0;
    /// The records of the entry being built.
    QString entryText_;
    EntryTail tail_;
};

}  // namespace bom2eskd
