#pragma once

#include <QString>

#include <cstddef>
#include <vector>

#include "base/files.h"
#include "model/bom_document.h"
#include "model/element.h"
#include "sheets/schematic_emitter.h"

namespace bom2eskd {

class RunLog;

/// Writes the parts list (ПЭ3) of one block: its elements in report order, grouped under
/// headings by kind, laid out on the sheets of the canvas "per_canvas.sch".
class PartsListGenerator {
  public:
    /// Copies the document's elements; the output is "<decimal number>ПЭ3.sch" in `out`,
    /// made from "per_canvas.sch" in `canvasDir`.
    PartsListGenerator(RunLog& log, const files::OutputFolder& out, const QString& canvasDir,
                       const BomDocument& document,
                       const DocumentOptions& options = DocumentOptions());
    /// Lays out the rows on sheets and writes the document, with its run-log section. False
    /// when the document should have been written and was not written whole (a block without
    /// elements gets no parts list by design: true).
    bool run();

    /// y of the first row of every sheet.
    static constexpr int firstRowY = 270;
    /// Distance between rows.
    static constexpr int rowPitch = 8;
    /// Rows on sheet 1 (after a row y may not fall below 270 - 24 * 8 = 78).
    static constexpr int rowsFirstSheet = 24;
    /// Rows on sheets 2 and later.
    static constexpr int rowsNextSheets = 30;
    /// After a row on sheets 2 and later y may not fall below this.
    static constexpr int lowestYNextSheets = 30;
    /// Free rows a new group needs on the sheet.
    static constexpr int rowsForNewGroup = 6;
    /// x of the reference designators.
    static constexpr int xDesignator = 22;
    /// x of the names.
    static constexpr int xName = 52;
    /// x of the supply document.
    static constexpr int xSupplyDocument = 110;
    /// x of the quantity.
    static constexpr int xQuantity = 153;
    /// x of the explanation row.
    static constexpr int xExplanation = 52;
    /// x of the block's decimal number in the title block.
    static constexpr int xDesignation = 117;
    /// y of the block's decimal number in the title block.
    static constexpr int yDesignation = 10;
    /// x of the sheet number.
    static constexpr int xSheetNumber = 199;
    /// y of the sheet number.
    static constexpr int ySheetNumber = 7;

  private:
    RunLog& log_;
    /// Builds one sheet from `cursor_` on, as far as it has room.
    QString buildSheet();
    /// Writes the blank separator row and, for known letters, the heading and its underline.
    void writeGroupHeading(QString& row, const Element& element);
    /// Writes the element's row (and its explanation row); nothing for COMPO or quantity 0.
    void writeRow(QString& row, const Element& element);

    std::vector<Element> elements_;
    /// The block's decimal number: that of the first element (of the entry when none).
    QString designation_;
    SchematicEmitter emitter_;
    /// The next element to place.
    std::size_t cursor_ = 0;
    /// y of the next free row on the sheet being built.
    qint32 currentY_ = firstRowY;
    /// Number of the sheet being built, from 1.
    quint32 sheetNumber_ = 1;
};

}  // namespace bom2eskd
