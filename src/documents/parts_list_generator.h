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

/// The columns of the parts list's table: each with the x of its texts and the line that
/// closes it on the right. The supply document stands in Наименование behind the name.
struct PartsListColumns {
    sheets::TextColumn designator;
    sheets::TextColumn name;
    sheets::TextColumn supplyDocument;
    sheets::NumberColumn quantity;
    /// The explanation rows under a name.
    sheets::TextColumn explanation;
    /// "Примечание": a netlist's note, or "Не устанавливать".
    sheets::TextColumn note;
};

/// How the parts list writes its rows.
struct PartsListOptions {
    /// Neighbours of one kind with consecutive numbers share one row with their range
    /// ("C1...C5", "C1, C2") and summed quantity; false: one row per report line.
    bool mergeRanges = true;
};

/// The layout of the parts list (ПЭ3), A4 portrait.
inline constexpr sheets::DocumentLayout<PartsListColumns> kPartsListLayout = {
    {"per_canvas.sch", "ПЭ3", "Перечень элементов",
     "###           Генерация перечня элементов                             ###", " файл",
     "Перечень элементов"},
    // 24 rows on sheet 1 (down to y 78), 30 on later sheets (down to y 30); a new group needs
    // six free rows.
    {270, 8, 24, 30, 6},
    {117, 10, 199, 7, 177.5, 22.5, 85, 155, 17.5},
    // Designators reach half a clearance closer to their line: "VD108..." (17.1 mm) fits.
    {{"Поз. обозначение", 22, 40 - sheets::kColumnClearance / 2, sheets::BreakRule::Designators},
     {"Наименование", 52, 150 - sheets::kColumnClearance, sheets::BreakRule::Blanks},
     {"Наименование", 110, 150 - sheets::kColumnClearance, sheets::BreakRule::Blanks},
     {153, 150, 160},
     {"Наименование", 52, 150 - sheets::kColumnClearance, sheets::BreakRule::Blanks},
     {"Примечание", 162, 205 - sheets::kColumnClearance, sheets::BreakRule::Blanks}},
};

/// Writes the parts list (ПЭ3) of one block: its elements in the order of their designators
/// (letter code, then number), grouped under headings by kind, neighbours alike sharing a
/// row, laid out on the sheets of the canvas "per_canvas.sch".
class PartsListGenerator {
  public:
    /// The output is "<decimal number>ПЭ3.sch" in the run's output folder, made from
    /// "per_canvas.sch" in its canvas folder; `run` outlives the generator.
    PartsListGenerator(const sheets::RunContext& run, const BomDocument& document,
                       const sheets::DocumentOptions& options = sheets::DocumentOptions());
    /// Lays out the rows on sheets and writes the document, with its run-log section. False
    /// when the document should have been written and was not written whole (a block without
    /// elements gets no parts list by design: true).
    bool run();
    /// The same with the sheets laid out beforehand by layOut(document) of this block.
    bool run(const sheets::LaidOutSheets& laidOut);

    /// The sheets of the parts list of `elements` (not empty) with the title-block texts
    /// `titleBlock` (the designation with its code): pure, no log, no file.
    static sheets::LaidOutSheets layOut(const std::vector<Element>& elements,
                                        const sheets::TitleBlockTexts& titleBlock,
                                        const PartsListOptions& options = PartsListOptions());
    /// The sheets of the parts list of a block (none for a block without elements), with the
    /// product's name in graph 1: pure.
    static sheets::LaidOutSheets layOut(const BomDocument& document,
                                        const QString& productName = QString(),
                                        const PartsListOptions& options = PartsListOptions());
    /// Writes the laid-out document (see writeDocument()).
    bool write(const sheets::LaidOutSheets& laidOut);
    /// Where the document goes.
    const QString& path() const { return target_.outputPath; }

  private:
    const sheets::RunContext& run_;
    /// The block's elements and decimal number (a copy).
    BomDocument document_;
    /// The block's decimal number: that of the first element (of the entry when none).
    QString designation_;
    sheets::DocumentTarget target_;
    sheets::DocumentOptions options_;
};

}  // namespace bom2eskd
