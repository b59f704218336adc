#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "sheets/canvas_fields.h"

namespace bom2eskd {

class RunLog;

/// How a run writes its sheet documents.
struct DocumentOptions {
    /// Also write a PDF of each document beside it: same base name, suffix ".pdf".
    bool pdf = false;
    /// The document's title block: the values of the canvas's fields (see canvas_fields.h).
    std::vector<canvasfields::FieldValue> fields;
    /// The printed circuit board's designation, for the placeholders "?КОД ПЛАТЫ ПЕЧАТНОЙ?";
    /// empty: they stay.
    QString board;
};

/// The output machinery of one sheet document: text and line records, per-sheet text
/// blocks, and the copy of the canvas into the output with each sheet's block inserted.
class SchematicEmitter {
  public:
    /// `canvasDir` is the folder of the canvases chosen for the run, `canvasName` the canvas
    /// file name in it ("per_canvas.sch", ...); `outputPath` the full path of the document,
    /// `failingSuffix` the test fault hook of the run (see files::OutputFolder). Its lines go
    /// to `log`.
    SchematicEmitter(RunLog& log, const QString& canvasDir, const QString& canvasName,
                     const QString& outputPath, const QString& failingSuffix,
                     const DocumentOptions& options = DocumentOptions());

    /// Appends a text record to a block; `large` selects the "GostB-18" style. The text is
    /// written by appendString().
    void appendText(QString& block, int x, int y, const QString& text, bool large = false) const;
    /// Appends a string of a record as P-CAD writes it (see pcad_string.h). A double quote in
    /// it is named in a "WARNING : " line of the run log: the program's own texts carry none
    /// (they use « »), so it came from the input, and its form in P-CAD is not confirmed.
    void appendString(QString& block, const QString& text) const;
    /// Appends a line record to a block; y values print in the shortest form (%g).
    static void appendLine(QString& block, int x1, double y1, int x2, double y2);

    /// Adds a finished sheet block.
    void addSheet(const QString& block) { sheets_.append(block); }
    /// The sheet blocks added so far.
    const QStringList& sheets() const { return sheets_; }

    /// Writes the document: copies the canvas with the sheet blocks inserted, logging the
    /// open, create and close lines, and then its PDF when the options ask for one. False when
    /// the document (or its PDF) was not written whole: a failure (logged) left it missing or
    /// without some of its sheets.
    bool write();

    /// The full path of the document.
    const QString& outputPath() const { return outputPath_; }

  private:
    RunLog& log_;
    QString canvasName_;
    QString canvasPath_;
    QString outputPath_;
    QString failingSuffix_;
    QStringList sheets_;
    DocumentOptions options_;
};

}  // namespace bom2eskd
