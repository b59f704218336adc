#include "documents/parts_list_generator.h"

#include "base/run_log.h"
#include "documents/designator_kinds.h"

namespace bom2eskd {

namespace {

/// How far below its row a heading's underline runs.
constexpr double kUnderlineOffset = 0.3;

/// Letters of elements that belong only in the specification and the purchased-items list.
const char kSpecificationOnlyLetters[] = "COMPO";

}  // namespace

PartsListGenerator::PartsListGenerator(RunLog& log, const files::OutputFolder& out,
                                       const QString& canvasDir, const BomDocument& document,
                                       const DocumentOptions& options)
    : log_(log),
      elements_(document.elements),
      designation_(document.elements.empty() ? document.decimalNumber
                                             : document.elements.front().decimalNumber),
      emitter_(log, canvasDir, QStringLiteral("per_canvas.sch"),
               out.path(designation_ + QString::fromUtf8("ПЭ3.sch")), out.failingSuffix, options) {}

bool PartsListGenerator::run() {
    log_.emptyLine();
    log_.banner();
    log_.line(QString::fromUtf8(
        "###           Генерация перечня элементов                             ###"));
    log_.banner();
    log_.emptyLine();
    log_.start();
    if (elements_.empty()) {
        // Without elements there is nothing to list, and no decimal number for the title block.
        log_.warning(
            QString::fromUtf8("Блок \"") + designation_ +
            QString::fromUtf8("\" не содержит элементов, перечень элементов не создаётся"));
        log_.end();
        return true;
    }
    cursor_ = 0;
    sheetNumber_ = 1;
    while (cursor_ < elements_.size())
        emitter_.addSheet(buildSheet());
    const bool written = emitter_.write();
    log_.end();
    return written;
}

QString PartsListGenerator::buildSheet() {
    const bool firstSheet = sheetNumber_ == 1;
    const int rows = firstSheet ? rowsFirstSheet : rowsNextSheets;
    // A new group starts only while at least six rows are free.
    const int groupStartLimit = (rowsForNewGroup - rows) * rowPitch + firstRowY;
    const int lowestY = firstSheet ? firstRowY - rowsFirstSheet * rowPitch : lowestYNextSheets;

    QString sheet;
    currentY_ = firstRowY;
    bool sheetEmpty = true;
    while (cursor_ < elements_.size()) {
        const Element& element = elements_[cursor_];
        const qint32 rowY = currentY_;
        QString row;
        if (cursor_ == 0) {
            writeGroupHeading(row, element);
        } else if (elements_[cursor_ - 1] < element) {
            if (currentY_ < groupStartLimit)
                break;
            writeGroupHeading(row, element);
        }
        writeRow(row, element);
        // An element that opens a sheet always fits; the check keeps that true by construction.
        if (currentY_ < lowestY && !sheetEmpty) {
            currentY_ = rowY;
            break;
        }
        sheet += row;
        sheetEmpty = false;
        ++cursor_;
    }
    emitter_.appendText(sheet, xDesignation, yDesignation, designation_, true);
    emitter_.appendText(sheet, xSheetNumber, ySheetNumber, QString::number(sheetNumber_));
    ++sheetNumber_;
    return sheet;
}

void PartsListGenerator::writeGroupHeading(QString& row, const Element& element) {
    if (currentY_ != firstRowY)
        currentY_ -= rowPitch;
    const DesignatorKind* kind = designatorKind(element.refLetters);
    if (!kind || !kind->partsListHeading.text)
        return;
    const GroupHeading& heading = kind->partsListHeading;
    emitter_.appendText(row, xName + heading.indent, currentY_, QString::fromUtf8(heading.text));
    SchematicEmitter::appendLine(row, xName + heading.underlineFrom, currentY_ - kUnderlineOffset,
                                 xName + heading.underlineTo, currentY_ - kUnderlineOffset);
    currentY_ -= rowPitch;
}

void PartsListGenerator::writeRow(QString& row, const Element& element) {
    if (element.refLetters == QLatin1String(kSpecificationOnlyLetters) || element.quantity == 0)
        return;
    QString designators = element.designator();
    if (element.quantity == 2)
        designators +=
            QStringLiteral(", ") + element.refLetters + QString::number(element.refNumber + 1u);
    else if (element.quantity >= 3)
        designators += QStringLiteral("- ") + element.refLetters +
                       QString::number(element.refNumber + element.quantity - 1u);
    emitter_.appendText(row, xDesignator, currentY_, designators);
    emitter_.appendText(row, xName, currentY_, element.name);
    emitter_.appendText(row, xSupplyDocument, currentY_, element.supplyDocument);
    emitter_.appendText(row, xQuantity, currentY_, QString::number(element.quantity));
    if (!element.explanation.isEmpty()) {
        currentY_ -= rowPitch;
        emitter_.appendText(row, xExplanation, currentY_, element.explanation);
    }
    currentY_ -= rowPitch;
}

}  // namespace bom2eskd
