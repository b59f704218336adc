#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "base/files.h"
#include "model/bom_document.h"
#include "model/element.h"
#include "sheets/document_layout.h"
#include "sheets/document_writer.h"
#include "sheets/sheet_cursor.h"

namespace bom2eskd {

class RunLog;

/// The columns of the specification's table: x of each text.
struct SpecificationColumns {
    /// Format column ("*").
    int format;
    int position;
    /// Designation column (sheet 1 only).
    int designation;
    /// Names, kind words, group headings, the fixed texts of sheet 1.
    int name;
    /// Second row of a name.
    int explanation;
    /// Supply-document row of an entry.
    int supplyDocument;
    int quantity;
    int note;
    /// Section titles.
    int sectionTitle;
};

/// The layout of the specification, A4 portrait. Sheet 1 holds fixed rows (its canvas form
/// carries its own title block); from sheet 2 on the first row is one row below the top of
/// the writing area, a sheet holds 28 rows (notes down to y 38) and a new entry begins no
/// lower than two rows above the last.
inline constexpr sheets::DocumentLayout<SpecificationColumns> kSpecificationLayout = {
    {"sp_canvas.sch", "", "",
     "###                   Генерация спецификации                          ###", " файл;",
     "Спецификация"},
    {262, 8, 28, 28, 2},
    {117, 10, 199, 7, 177.5, 22.5, 85, 155, 17.5},
    {23, 35, 54, 113, 114, 114, 175, 185, 130},
};

/// Writes the specification of one block: sheet 1 with its fixed rows, then the section
/// "Прочие изделия" with one numbered entry per group of identical components.
class SpecificationGenerator {
  public:
    /// The output is "<decimal number>.sch" in `out`, made from "sp_canvas.sch" in
    /// `canvasDir`.
    SpecificationGenerator(RunLog& log, const files::OutputFolder& out, const QString& canvasDir,
                           const BomDocument& document,
                           const sheets::DocumentOptions& options = sheets::DocumentOptions(),
                           const QString& productName = QString());
    /// Lays out the sheets and writes the document, with its log section. False when the
    /// document was not written whole.
    bool run();
    /// The same with the sheets laid out beforehand by layOut(document) of this block.
    bool run(const sheets::LaidOutSheets& laidOut);

    /// The sheets of the specification of `elements` for the block `designation`, the
    /// product's name `productName` in graph 1: pure, no log, no file.
    static sheets::LaidOutSheets layOut(std::vector<Element> elements, const QString& designation,
                                        const QString& productName = QString());
    /// The sheets of the specification of a block: pure.
    static sheets::LaidOutSheets layOut(const BomDocument& document,
                                        const QString& productName = QString());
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
    RunLog& log_;
    /// The block's elements and decimal number (a copy).
    BomDocument document_;
    /// The product's name for graph 1 of the title block.
    QString productName_;
    sheets::DocumentTarget target_;
    sheets::DocumentOptions options_;
    sheets::LaidOutSheets laidOut_;
    bool laidOutDone_ = false;
};

}  // namespace bom2eskd
