#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "base/files.h"
#include "documents/specification_grouping.h"
#include "model/bom_document.h"
#include "model/element.h"
#include "sheets/document_layout.h"
#include "sheets/document_writer.h"
#include "sheets/sheet_cursor.h"

namespace bom2eskd {

/// The columns of the specification's table: each with the x of its texts and the line that
/// closes it on the right.
struct SpecificationColumns {
    /// Format marks ("*").
    int format;
    sheets::NumberColumn position;
    /// Designations of documents, the board and the blocks.
    sheets::TextColumn designation;
    /// Names, kind words, group headings.
    sheets::TextColumn name;
    /// The rows under a name: its explanation, the supply document.
    sheets::TextColumn explanation;
    sheets::NumberColumn quantity;
    /// Designators and the notes of the fixed rows.
    sheets::TextColumn note;
    /// Section titles (in Наименование; a title that does not fit at its x moves left).
    sheets::TextColumn sectionTitle;
};

/// The layout of the specification, A4 portrait: rows from y 262 down, 28 on sheet 1 (above
/// form 2, down to y 46), 29 on later sheets (down to y 38).
inline constexpr sheets::DocumentLayout<SpecificationColumns> kSpecificationLayout = {
    {"sp_canvas.sch", "", "",
     "###                   Генерация спецификации                          ###", " файл;",
     "Спецификация"},
    {262, 8, 28, 29, 2},
    {117, 10, 199, 7, 177.5, 22.5, 85, 155, 17.5},
    {23,
     {35, 32, 40},
     {"Обозначение", 54, 110 - sheets::kColumnClearance, sheets::BreakRule::Blanks},
     {"Наименование", 113, 173 - sheets::kColumnClearance, sheets::BreakRule::Blanks},
     {"Наименование", 114, 173 - sheets::kColumnClearance, sheets::BreakRule::Blanks},
     {175, 173, 183},
     // Designators reach half a clearance closer to the frame, as in the parts list.
     {"Примечание", 185, 205 - sheets::kColumnClearance / 2, sheets::BreakRule::Designators},
     {"Наименование", 130, 173 - sheets::kColumnClearance, sheets::BreakRule::Blanks}},
};

/// What a block's specification takes besides its elements.
struct SpecificationInputs {
    /// The product's name, for graph 1 of the title block.
    QString productName;
    /// The printed circuit board's designation; empty: the placeholder "?КОД ПЛАТЫ ПЕЧАТНОЙ?".
    QString board;
    /// What decides the section of an element.
    SpecificationSections sections;
};

/// Writes the specification of one block (GOST 2.106): the sections "Документация" (the
/// assembly drawing, the circuit diagram, the parts list, the board's data), "Сборочные
/// единицы" (the printed circuit board, the blocks it holds), "Стандартные изделия" and "Прочие
/// изделия", one numbered entry per group of identical components, positions numbered on
/// through the sections from the board's 1.
class SpecificationGenerator {
  public:
    /// The output is "<decimal number>.sch" in the run's output folder, made from
    /// "sp_canvas.sch" in its canvas folder; `run` outlives the generator.
    SpecificationGenerator(const sheets::RunContext& run, const BomDocument& document,
                           const sheets::DocumentOptions& options = sheets::DocumentOptions(),
                           const SpecificationInputs& inputs = SpecificationInputs());
    /// Lays out the sheets and writes the document, with its log section. False when the
    /// document was not written whole.
    bool run();
    /// The same with the sheets laid out beforehand by layOut(document) of this block.
    bool run(const sheets::LaidOutSheets& laidOut);

    /// The sheets of the specification of a block: pure, no log, no file.
    static sheets::LaidOutSheets layOut(const BomDocument& document,
                                        const SpecificationInputs& inputs = SpecificationInputs());
    /// Writes the laid-out document (see writeDocument()).
    bool write(const sheets::LaidOutSheets& laidOut);
    /// Where the document goes.
    const QString& path() const { return target_.outputPath; }

    /// Lays out the sheets of the document (once) and keeps them for sheets().
    void layOutSheets();
    /// The sheet blocks laid out (Windows-1251), sheet 1 first.
    const QByteArrayList& sheets() const { return laidOut_.sheets; }
    /// Full path of the document written by run().
    const QString& outputPath() const { return target_.outputPath; }

  private:
    const sheets::RunContext& run_;
    /// The block's elements and decimal number (a copy).
    BomDocument document_;
    SpecificationInputs inputs_;
    sheets::DocumentTarget target_;
    sheets::DocumentOptions options_;
    sheets::LaidOutSheets laidOut_;
    bool laidOutDone_ = false;
};

}  // namespace bom2eskd
