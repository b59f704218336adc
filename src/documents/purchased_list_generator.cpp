#include "documents/purchased_list_generator.h"

#include "base/run_log.h"
#include "documents/designator_kinds.h"
#include "documents/purchased_list_text.h"

namespace bom2eskd {

namespace {

QString outPath(const files::OutputFolder& out, const QString& topDecimalNumber,
                const char* suffix) {
    return out.path(topDecimalNumber + QString::fromUtf8(suffix));
}

/// Underlines stand this far below their row.
constexpr double kUnderlineDrop = 0.3;
/// The line above a total spans from 3 left to 9 right of the total and stands 5 above it.
constexpr int kTotalLineLeft = 3;
constexpr int kTotalLineRight = 9;
constexpr int kTotalLineRise = 5;

}  // namespace

PurchasedListGenerator::PurchasedListGenerator(RunLog& log, const files::OutputFolder& out,
                                               const QString& canvasDir,
                                               const std::vector<Element>& purchased,
                                               const QString& topDecimalNumber,
                                               const DocumentOptions& options)
    : log_(log),
      purchased_(purchased),
      topDecimalNumber_(topDecimalNumber),
      failingSuffix_(out.failingSuffix),
      textListPath_(outPath(out, topDecimalNumber, "ВП.txt")),
      orderListPath_(outPath(out, topDecimalNumber, "ВП_для_заказа.txt")),
      emitter_(log, canvasDir, QStringLiteral("vp_canvas.sch"),
               outPath(out, topDecimalNumber, "ВП.sch"), out.failingSuffix, options) {}

bool PurchasedListGenerator::writeSheet() {
    log_.emptyLine();
    log_.banner();
    log_.line(QString::fromUtf8(
        "###                   Генерация ведомости покупных                    ###"));
    log_.banner();
    log_.emptyLine();
    log_.start();

    cursor_ = 0;
    sheetNumber_ = 1;
    tail_ = EntryTail();
    while (cursor_ < purchased_.size())
        buildSheet();

    const bool written = emitter_.write();
    log_.end();
    return written;
}

bool PurchasedListGenerator::writeTextList() {
    return writePurchasedListFile(log_, textListPath_, purchasedTextList(purchased_),
                                  failingSuffix_);
}

bool PurchasedListGenerator::writeOrderList() {
    return writePurchasedListFile(log_, orderListPath_, purchasedOrderList(purchased_),
                                  failingSuffix_);
}

int PurchasedListGenerator::lowestFreeY() const {
    return sheetNumber_ == 1 ? firstRowY - rowsFirstSheet * rowPitch : lowestYNextSheets;
}

void PurchasedListGenerator::buildSheet() {
    QString sheet;
    entryText_.clear();
    currentY_ = firstRowY;
    kindWordMode_ = true;
    const int rows = sheetNumber_ == 1 ? rowsFirstSheet : rowsNextSheets;
    const int newGroupLimitY = firstRowY - (rows - rowsForNewGroup) * rowPitch;
    bool firstEntry = true;

    while (cursor_ < purchased_.size()) {
        const size_t entryStart = cursor_;
        bool complete = true;
        if (tail_.continues) {
            complete = writeContinuation();
        } else {
            if (cursor_ == 0) {
                writeGroupHeading();
                kindWordMode_ = true;
            } else if (purchased_[cursor_ - 1] < purchased_[cursor_]) {
                if (currentY_ < newGroupLimitY)
                    break;  // the group begins on the next sheet
                writeGroupHeading();
                kindWordMode_ = true;
            } else if (!firstEntry) {
                kindWordMode_ = false;
                currentY_ -= rowPitch;
            }
            // An entry that is first on its sheet would not fit on the next one either: it is
            // split at the foot of the sheet instead of moving.
            complete = writeEntry(firstEntry);
        }
        if (currentY_ < lowestFreeY() && !firstEntry) {
            cursor_ = entryStart;  // moves whole, with its heading, to the next sheet
            entryText_.clear();
            break;
        }
        sheet += entryText_;
        entryText_.clear();
        if (!complete)
            break;  // goes on at the top of the next sheet
        ++cursor_;
        firstEntry = false;
    }

    emitter_.appendText(sheet, xDesignation, yDesignation, topDecimalNumber_, true);
    emitter_.appendText(sheet, xSheetNumber, ySheetNumber, QString::number(sheetNumber_));
    emitter_.addSheet(sheet);
    ++sheetNumber_;
}

void PurchasedListGenerator::writeGroupHeading() {
    if (currentY_ != firstRowY)
        currentY_ -= rowPitch;
    const DesignatorKind* kind = designatorKind(purchased_[cursor_].refLetters);
    if (!kind || !kind->purchasedHeading.text)
        return;
    const GroupHeading& heading = kind->purchasedHeading;
    writeText(xName + heading.indent, QString::fromUtf8(heading.text));
    const double underlineY = currentY_ - kUnderlineDrop;
    SchematicEmitter::appendLine(entryText_, xName + heading.underlineFrom, underlineY,
                                 xName + heading.underlineTo, underlineY);
    currentY_ -= rowPitch;
}

bool PurchasedListGenerator::writeEntry(bool maySplit) {
    return kindWordMode_ ? writeKindWordEntry(maySplit) : writePlainEntry(maySplit);
}

bool PurchasedListGenerator::writePlainEntry(bool maySplit) {
    const Element& e = purchased_[cursor_];
    writeText(xName, e.name);
    writeText(xSupplyDocument, e.supplyDocument);
    writeBlockColumns(e);
    currentY_ -= rowPitch;
    tail_ = EntryTail();
    tail_.total = e.quantity;
    if (!e.explanation.isEmpty()) {
        writeText(xExplanation, e.explanation);
        currentY_ -= rowPitch;
        tail_.emptyRowBefore = true;
    }
    return writeEntryTail(maySplit);
}

bool PurchasedListGenerator::writeKindWordEntry(bool maySplit) {
    const Element& e = purchased_[cursor_];
    const DesignatorKind* kind = designatorKind(e.refLetters);
    const QString kindWord = designatorText(kind ? kind->purchasedKindWord : nullptr);
    if (kindWord.isEmpty())
        return writePlainEntry(maySplit);
    writeText(xName, kindWord);
    writeText(xSupplyDocument, e.supplyDocument);
    writeBlockColumns(e);
    currentY_ -= rowPitch;
    writeText(xName, e.name);
    currentY_ -= rowPitch;
    tail_ = EntryTail();
    tail_.total = e.quantity;
    tail_.rowsAfterTotal = 2;
    // The further-block rows begin beside the name and go on downwards.
    tail_.firstRowLift = rowPitch;
    if (!e.explanation.isEmpty()) {
        writeText(xExplanation, e.explanation);
        currentY_ -= rowPitch;
        tail_.firstRowLift += rowPitch;
    }
    return writeEntryTail(maySplit);
}

bool PurchasedListGenerator::writeContinuation() {
    writeText(xName, purchased_[cursor_].name);
    currentY_ -= rowPitch;
    tail_.firstRowLift = 0;  // the repeated name row stands alone
    return writeEntryTail(true);
}

bool PurchasedListGenerator::writeEntryTail(bool maySplit) {
    const int lowest = lowestFreeY();
    tail_.continues = false;
    while (cursor_ + 1 < purchased_.size() &&
           sameKindOtherBlock(purchased_[cursor_], purchased_[cursor_ + 1])) {
        int y = currentY_;
        if (tail_.emptyRowBefore)
            y -= rowPitch;
        if (!tail_.hasFurtherRows)
            y += tail_.firstRowLift;
        if (maySplit && y - rowPitch < lowest) {
            tail_.continues = true;
            return false;
        }
        ++cursor_;
        const Element& further = purchased_[cursor_];
        tail_.total += further.quantity;
        tail_.hasFurtherRows = true;
        currentY_ = y;
        writeBlockColumns(further);
        currentY_ -= rowPitch;
    }
    if (tail_.hasFurtherRows) {
        if (maySplit && currentY_ - tail_.rowsAfterTotal * rowPitch < lowest) {
            tail_.continues = true;
            return false;
        }
        writeText(xTotal, QString::number(tail_.total));
        SchematicEmitter::appendLine(entryText_, xTotal - kTotalLineLeft,
                                     currentY_ + kTotalLineRise, xTotal + kTotalLineRight,
                                     currentY_ + kTotalLineRise);
        currentY_ -= tail_.rowsAfterTotal * rowPitch;
    }
    return true;
}

void PurchasedListGenerator::writeBlockColumns(const Element& element) {
    if (element.decimalNumber != topDecimalNumber_)
        writeText(xDecimalNumber, element.decimalNumber);
    const QString quantity = QString::number(element.quantity);
    writeText(xQuantity, quantity);
    writeText(xTotal, quantity);
}

void PurchasedListGenerator::writeText(int x, const QString& text) {
    emitter_.appendText(entryText_, x, currentY_, text);
}

}  // namespace bom2eskd
