#pragma once

#include <QString>
#include <QStringList>

/// How a run writes its sheet documents.
struct DocumentOptions {
    /// Also write a PDF of each document beside it: same base name, suffix ".pdf".
    bool pdf = false;
};

/// The output machinery of one sheet document: text and line records, per-sheet text
/// blocks, and the copy of the canvas into the output with each sheet's block inserted.
class SchematicEmitter {
  public:
    /// `canvasDir` is the folder of the canvases chosen for the run, `canvasName` the canvas
    /// file name in it ("per_canvas.sch", ...); `outputPath` the full path of the document.
    SchematicEmitter(const QString& canvasDir, const QString& canvasName, const QString& outputPath,
                     const DocumentOptions& options = DocumentOptions());

    /// Appends a text record to a block; `large` selects the "GostB-18" style. The text is
    /// written by appendString().
    static void appendText(QString& block, int x, int y, const QString& text, bool large = false);
    /// Appends a string of a record as P-CAD writes it (see pcad_string.h). A double quote in
    /// it is named in a "WARNING : " line of the run log: the program's own texts carry none
    /// (they use « »), so it came from the input, and its form in P-CAD is not confirmed.
    static void appendString(QString& block, const QString& text);
    /// Appends a line record to a block; y values print in the shortest form (%g).
    static void appendLine(QString& block, int x1, double y1, int x2, double y2);

    /// Adds a finished sheet block.
    void addSheet(const QString& block) { sheets_.append(block); }
    /// The sheet blocks added so far.
    const QStringList& sheets() const { return sheets_; }

    /// Writes the document: copies the canvas with the sheet blocks inserted, logging the
    /// open, create and close lines, and then its PDF when the options ask for one. False (and
    /// the run marked failed) on any failure.
    bool write();

    /// The canvas file name alone.
    const QString& canvasName() const { return canvasName_; }
    /// The full canvas path: the canvas folder + "/" + name.
    const QString& canvasPath() const { return canvasPath_; }
    /// The full path of the document.
    const QString& outputPath() const { return outputPath_; }

  private:
    QString canvasName_;
    QString canvasPath_;
    QString outputPath_;
    QStringList sheets_;
    DocumentOptions options_;
};
