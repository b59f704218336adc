#include "documents/purchased_list_generator.h"

#include <algorithm>
#include <utility>

#include "base/run_log.h"
#include "documents/designator_kinds.h"
#include "documents/purchased_list_text.h"

namespace bom2eskd {

namespace {

constexpr const sheets::DocumentLayout<PurchasedListColumns>& L = kPurchasedListLayout;

/// The line above a total spans from 3 left to 9 right of the total and stands 5 above it.
constexpr int kTotalLineLeft = 3;
constexpr int kTotalLineRight = 9;
constexpr int kTotalLineRise = 5;

/// The quantity columns as warnings name them.
constexpr const char* kQuantityCaption = "Количество на изделие";
constexpr const char* kTotalCaption = "Количество всего";

/// Lays out the sheets of a purchased-items list.
class PurchasedListSheets {
  public:
    PurchasedListSheets(const std::vector<Element>& purchased, const QString& topDecimalNumber,
                        const QString& productName)
        : purchased_(purchased),
          sheet_(L.rows, L.titleBlock,
                 {topDecimalNumber + QString::fromUtf8(L.form.code), productName,
                  QString::fromUtf8(L.form.kind)}) {}

    sheets::LaidOutSheets layOut() {
        while (cursor_ < purchased_.size())
            buildSheet();
        return sheet_.take();
    }

  private:
    /// Lays out one sheet from `cursor_` on.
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
    /// The block the element goes into and its quantity twice, at `row` of `entry`; returns
    /// the rows they take (more than one when a text is too wide for its column).
    static int putBlockColumns(sheets::TableEntry& entry, int row, const Element& element);
    /// Writes the first rows of an entry (whose first row is the current row) and moves below
    /// its name column's `nameRows`; the entry ends no higher than below all of its rows.
    void writeHead(const sheets::TableEntry& head, int nameRows);

    /// The further-block rows and total row of the entry being written.
    struct EntryTail {
        /// The sum of the quantities written so far.
        quint64 total = 0;
        /// Whether a further-block row was written.
        bool hasFurtherRows = false;
        /// How far the first further-block row stands above the current row (beside the name).
        int firstRowLift = 0;
        /// Whether an empty row comes before each further-block row.
        bool emptyRowBefore = false;
        /// Rows between the total row and the next free row.
        int rowsAfterTotal = 1;
        /// The y of the first row below the block columns written so far: the next
        /// further-block row stands no higher.
        int blockColumnsEnd = 0;
        /// Whether the entry was split and goes on at the top of the next sheet.
        bool continues = false;
    };

    const std::vector<Element>& purchased_;
    sheets::SheetCursor sheet_;
    /// Whether the next entry is written in the kind-word form.
    bool kindWordMode_ = true;
    /// The next element to be placed.
    size_t cursor_ = 0;
    /// The records of the sheet being built.
    QByteArray block_;
    /// The y below the first rows of the entry being written (its supply document may take
    /// more rows than its name).
    int headEnd_ = 0;
    EntryTail tail_;
};

void PurchasedListSheets::buildSheet() {
    block_ = QByteArray();
    kindWordMode_ = true;
    bool firstEntry = true;

    while (cursor_ < purchased_.size()) {
        const size_t entryStart = cursor_;
        // The entry goes straight into the block, and out again when it moves on whole.
        const int entryTextStart = block_.size();
        const int entryWarnings = sheet_.warningCount();
        bool complete = true;
        if (tail_.continues) {
            complete = writeContinuation();
        } else {
            if (cursor_ == 0) {
                writeGroupHeading();
                kindWordMode_ = true;
            } else if (purchased_[cursor_ - 1] < purchased_[cursor_]) {
                if (!sheet_.roomForNewGroup())
                    break;  // the group begins on the next sheet
                writeGroupHeading();
                kindWordMode_ = true;
            } else if (!firstEntry) {
                kindWordMode_ = false;
                sheet_.down();
            }
            // An entry that is first on its sheet would not fit on the next one either: it is
            // split at the foot of the sheet instead of moving.
            complete = writeEntry(firstEntry);
        }
        if (sheet_.entryMovesOn(firstEntry)) {
            cursor_ = entryStart;  // moves whole, with its heading, to the next sheet
            block_.truncate(entryTextStart);
            sheet_.dropWarningsAfter(entryWarnings);
            break;
        }
        if (!complete)
            break;  // goes on at the top of the next sheet
        ++cursor_;
        firstEntry = false;
    }

    sheet_.finishSheet(std::move(block_));
}

void PurchasedListSheets::writeGroupHeading() {
    if (sheet_.y() != L.rows.firstRowY)
        sheet_.down();
    const KindWords kind = kindWords(purchased_[cursor_]);
    if (kind.purchasedHeading.isEmpty())
        return;
    sheet_.down(
        sheet_.heading(block_, L.columns.name, kind.purchasedHeading, kind.purchasedIndent));
}

bool PurchasedListSheets::writeEntry(bool maySplit) {
    return kindWordMode_ ? writeKindWordEntry(maySplit) : writePlainEntry(maySplit);
}

bool PurchasedListSheets::writePlainEntry(bool maySplit) {
    const Element& e = purchased_[cursor_];
    const PurchasedListColumns& c = L.columns;
    sheets::TableEntry head;
    const int nameRows = std::max(head.put(c.name, 0, e.name), 1);
    head.put(c.supplyDocument, 0, e.supplyDocument);
    const int blockRows = putBlockColumns(head, 0, e);
    const int explanationRows = head.put(c.explanation, nameRows, e.explanation);
    tail_ = EntryTail();
    tail_.blockColumnsEnd = sheet_.y() - blockRows * L.rows.rowPitch;
    writeHead(head, nameRows + explanationRows);
    tail_.total = e.quantity;
    tail_.emptyRowBefore = explanationRows > 0;
    return writeEntryTail(maySplit);
}

bool PurchasedListSheets::writeKindWordEntry(bool maySplit) {
    const Element& e = purchased_[cursor_];
    const QString kindWord = kindWords(e).purchasedKindWord;
    if (kindWord.isEmpty())
        return writePlainEntry(maySplit);
    const PurchasedListColumns& c = L.columns;
    sheets::TableEntry head;
    head.put(c.name, 0, kindWord);
    head.put(c.supplyDocument, 0, e.supplyDocument);
    const int blockRows = putBlockColumns(head, 0, e);
    const int nameRows = std::max(head.put(c.name, 1, e.name), 1);
    const int explanationRows = head.put(c.explanation, 1 + nameRows, e.explanation);
    tail_ = EntryTail();
    tail_.blockColumnsEnd = sheet_.y() - blockRows * L.rows.rowPitch;
    writeHead(head, 1 + nameRows + explanationRows);
    tail_.total = e.quantity;
    tail_.rowsAfterTotal = 2;
    // The further-block rows begin beside the name and go on downwards.
    tail_.firstRowLift = (nameRows + explanationRows) * L.rows.rowPitch;
    return writeEntryTail(maySplit);
}

bool PurchasedListSheets::writeContinuation() {
    sheets::TableEntry head;
    const int nameRows = std::max(head.put(L.columns.name, 0, purchased_[cursor_].name), 1);
    tail_.blockColumnsEnd = sheet_.y();
    writeHead(head, nameRows);
    tail_.firstRowLift = 0;  // the repeated name row stands alone
    return writeEntryTail(true);
}

void PurchasedListSheets::writeHead(const sheets::TableEntry& head, int nameRows) {
    sheet_.entry(block_, head);
    headEnd_ = sheet_.y() - head.rows() * L.rows.rowPitch;
    sheet_.down(nameRows);
}

bool PurchasedListSheets::writeEntryTail(bool maySplit) {
    const int lowest = sheet_.lowestY();
    tail_.continues = false;
    while (cursor_ + 1 < purchased_.size() &&
           sameKindOtherBlock(purchased_[cursor_], purchased_[cursor_ + 1])) {
        int y = sheet_.y();
        if (tail_.emptyRowBefore)
            y -= L.rows.rowPitch;
        if (!tail_.hasFurtherRows)
            y += tail_.firstRowLift;
        y = std::min(y, tail_.blockColumnsEnd);
        const Element& further = purchased_[cursor_ + 1];
        sheets::TableEntry row;
        const int rows = putBlockColumns(row, 0, further);
        if (maySplit && y - rows * L.rows.rowPitch < lowest) {
            tail_.continues = true;
            return false;
        }
        ++cursor_;
        tail_.total = addedQuantity(tail_.total, further.quantity);
        tail_.hasFurtherRows = true;
        sheet_.setY(y);
        sheet_.entry(block_, row);
        sheet_.down(rows);
        tail_.blockColumnsEnd = sheet_.y();
    }
    if (tail_.hasFurtherRows) {
        sheets::TableEntry total;
        const int totalRows =
            total.putNumber(L.columns.total, 0, static_cast<qint64>(tail_.total), kTotalCaption);
        if (maySplit &&
            sheet_.y() - (tail_.rowsAfterTotal + totalRows - 1) * L.rows.rowPitch < lowest) {
            tail_.continues = true;
            return false;
        }
        sheet_.entry(block_, total);
        const int lineY = sheet_.y() + kTotalLineRise;
        sheets::SheetCursor::line(block_, L.columns.total.x - kTotalLineLeft, lineY,
                                  L.columns.total.x + kTotalLineRight, lineY);
        sheet_.down(tail_.rowsAfterTotal + totalRows - 1);
    }
    if (sheet_.y() > headEnd_)
        sheet_.setY(headEnd_);
    return true;
}

int PurchasedListSheets::putBlockColumns(sheets::TableEntry& entry, int row,
                                         const Element& element) {
    const qint64 quantity = static_cast<qint64>(element.quantity);
    return std::max({entry.put(L.columns.decimalNumber, row, element.decimalNumber),
                     entry.putNumber(L.columns.quantity, row, quantity, kQuantityCaption),
                     entry.putNumber(L.columns.total, row, quantity, kTotalCaption)});
}

}  // namespace

PurchasedListGenerator::PurchasedListGenerator(const sheets::RunContext& run,
                                               const std::vector<Element>& purchased,
                                               const QString& topDecimalNumber,
                                               const sheets::DocumentOptions& options,
                                               const QString& productName)
    : run_(run),
      purchased_(purchased),
      topDecimalNumber_(topDecimalNumber),
      productName_(productName),
      textListPath_(run.out.path(topDecimalNumber + QString::fromUtf8("ВП.txt"))),
      orderListPath_(run.out.path(topDecimalNumber + QString::fromUtf8("ВП_для_заказа.txt"))),
      target_(sheets::documentTarget(L.form, run.out, topDecimalNumber)),
      options_(options),
      tooLarge_(quantitiesTooLarge(purchased)) {}

bool PurchasedListGenerator::writeSheet() {
    const LogSection section(run_.log, L.form.logTitle);
    for (const QuantityTooLarge& found : tooLarge_) {
        const Element& e = *found.element;
        QString item = e.refLetters + QStringLiteral("   ") + e.name;
        for (const QString* text : {&e.explanation, &e.supplyDocument}) {
            if (!text->isEmpty())
                item += QStringLiteral("   ") + *text;
        }
        const QString where = found.total
                                  ? QString::fromUtf8("Общее количество элемента \"%1\"").arg(item)
                                  : QString::fromUtf8("Количество элемента \"%1\" в блоке \"%2\"")
                                        .arg(item, e.decimalNumber);
        run_.log.error(where + QString::fromUtf8(" больше %1; ведомость покупных и её списки не "
                                                 "записаны;")
                                   .arg(kLargestQuantity));
    }
    if (!tooLarge_.empty())
        return false;
    laidOut_ = layOut(purchased_, topDecimalNumber_, productName_);
    return write(laidOut_);
}

sheets::LaidOutSheets PurchasedListGenerator::layOut(const std::vector<Element>& purchased,
                                                     const QString& topDecimalNumber,
                                                     const QString& productName) {
    return PurchasedListSheets(purchased, topDecimalNumber, productName).layOut();
}

bool PurchasedListGenerator::write(const sheets::LaidOutSheets& laidOut) {
    return sheets::writeDocument(run_, target_, laidOut, options_);
}

bool PurchasedListGenerator::writeTextList() {
    if (!tooLarge_.empty())
        return false;
    return writePurchasedListFile(run_, textListPath_, purchasedTextList(purchased_));
}

bool PurchasedListGenerator::writeOrderList() {
    if (!tooLarge_.empty())
        return false;
    return writePurchasedListFile(run_, orderListPath_, purchasedOrderList(purchased_));
}

}  // namespace bom2eskd
