#pragma once

#include <QString>

#include <vector>

#include "base/files.h"
#include "model/bom_document.h"
#include "model/element.h"
#include "sheets/document_layout.h"
#include "sheets/document_writer.h"
#include "sheets/sheet_cursor.h"

namespace bom2eskd {

class RunLog;

/// The columns of the parts list's table: x of each text.
struct PartsListColumns {
    int designator;
    int name;
    int supplyDocument;
    int quantity;
    /// The explanation row under a name.
    int explanation;
};

/// The layout of the parts list (ПЭ3), A4 portrait.
inline constexpr sheets::DocumentLayout<PartsListColumns> kPartsListLayout = {
    {"per_canvas.sch", "ПЭ3.sch",
     "###           Генерация перечня элементов                             ###", "\" файл"},
    // 24 rows on sheet 1 (down to y 78), 30 on later sheets (down to y 30); a new group needs
    // six free rows.
    {270, 8, 24, 30, 6},
    {117, 10, 199, 7, true},
    {22, 52, 110, 153, 52},
};

/// Writes the parts list (ПЭ3) of one block: its elements in report order, grouped under
/// headings by kind, laid out on the sheets of the canvas "per_canvas.sch".
class PartsListGenerator {
  public:
    /// The output is "<decimal number>ПЭ3.sch" in `out`, made from "per_canvas.sch" in
    /// `canvasDir`.
    PartsListGenerator(RunLog& log, const files::OutputFolder& out, const QString& canvasDir,
                       const BomDocument& document,
                       const sheets::DocumentOptions& options = sheets::DocumentOptions());
    /// Lays out the rows on sheets and writes the document, with its run-log section. False
    /// when the document should have been written and was not written whole (a block without
    /// elements gets no parts list by design: true).
    bool run();
    /// The same with the sheets laid out beforehand by layOut(document) of this block.
    bool run(const sheets::LaidOutSheets& laidOut);

    /// The sheets of the parts list of `elements` (not empty) for the block `designation`:
    /// pure, no log, no file.
    static sheets::LaidOutSheets layOut(const std::vector<Element>& elements,
                                        const QString& designation);
    /// The sheets of the parts list of a block (none for a block without elements): pure.
    static sheets::LaidOutSheets layOut(const BomDocument& document);
    /// Writes the laid-out document (see writeDocument()).
    bool write(const sheets::LaidOutSheets& laidOut);
    /// Where the document goes.
    const QString& path() const { return target_.outputPath; }

  private:
    RunLog& log_;
    /// The block's elements and decimal number (a copy).
    BomDocument document_;
    /// The block's decimal number: that of the first element (of the entry when none).
    QString designation_;
    sheets::DocumentTarget target_;
    sheets::DocumentOptions options_;
};

}  // namespace bom2eskd
