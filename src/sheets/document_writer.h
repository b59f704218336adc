#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "base/files.h"
#include "pcad/canvas_fields.h"
#include "sheets/document_layout.h"
#include "sheets/sheet_cursor.h"

namespace bom2eskd {

class RunLog;
namespace render {
class PdfFonts;
}

namespace sheets {

class BackgroundPdfs;

/// How a run writes its sheet documents.
struct DocumentOptions {
    /// Also write a PDF of each document beside it: same base name, suffix ".pdf".
    bool pdf = false;
    /// The lettering the run's PDFs share (read once for all of them); each PDF reads its
    /// own when it is not given.
    std::shared_ptr<render::PdfFonts> pdfFonts;
    /// Where the PDFs are drawn while the run goes on (none: each is drawn and written right
    /// after its document); its finish() tells whether they were all written.
    BackgroundPdfs* backgroundPdfs = nullptr;
    /// Where the documents' sync to disk and rename into place wait for the end of the run
    /// (none: each document is put in place as soon as it is written).
    files::CommitBatch* commits = nullptr;
    /// The document's title block: the values of the canvas's fields (see canvas_fields.h).
    std::vector<pcad::FieldValue> fields;
    /// The printed circuit board's designation, for the placeholders "?КОД ПЛАТЫ ПЕЧАТНОЙ?";
    /// empty: they stay.
    QString board;
};

/// Where a document comes from and goes.
struct DocumentTarget {
    /// The canvas folder of the run and the canvas's file name in it.
    QString canvasDir;
    QString canvasName;
    /// The full path of the document.
    QString outputPath;
    /// The test fault hook of the run (see files::OutputFolder).
    QString failingSuffix;
    /// How the run-log line for a document that cannot be created ends.
    QString cannotCreateEnding;
};

/// The target of a document of the form `form` for the block `designation`: its canvas in
/// `canvasDir`, its file "<designation><form's suffix>" in `out`.
DocumentTarget documentTarget(const DocumentForm& form, const files::OutputFolder& out,
                              const QString& canvasDir, const QString& designation);

/// Writes a laid-out document: logs the warnings of its layout, then copies the canvas with
/// the sheet blocks inserted (see expandCanvas()), logging the open, create and close lines,
/// and then its PDF when the options ask for one. False when the document (or its PDF) was
/// not written whole: a failure (logged) left it missing or without some of its sheets.
bool writeDocument(RunLog& log, const DocumentTarget& target, const LaidOutSheets& laidOut,
                   const DocumentOptions& options = DocumentOptions());

/// The run-log section of a document while it lives: an empty line, the banner, the title
/// line, the banner, an empty line and "START {" when made; "} END " when it ends.
class LogSection {
  public:
    LogSection(RunLog& log, const char* titleLine);
    ~LogSection();
    LogSection(const LogSection&) = delete;
    LogSection& operator=(const LogSection&) = delete;

  private:
    RunLog& log_;
};

}  // namespace sheets

}  // namespace bom2eskd
