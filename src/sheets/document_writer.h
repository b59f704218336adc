#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "base/files.h"
#include "base/log_section.h"
#include "pcad/canvas_fields.h"
#include "sheets/document_layout.h"
#include "sheets/sheet_cursor.h"

namespace bom2eskd {

class RunLog;

namespace sheets {

class BackgroundPdfs;

/// One run as its documents are written: built once by the driver and handed down to every
/// document's writer. It outlives them all. The run's worker is not in it: the commit batch
/// and the background PDFs are made on it, and no writer starts work of its own.
struct RunContext {
    /// The run log.
    RunLog& log;
    /// Where the outputs go.
    files::OutputFolder out;
    /// The canvas folder of the run.
    QString canvasDir;
    /// Where every output's sync to disk and rename into place wait for the end of the run, and
    /// which holds the run's test fault hook (none: each output is put in place as soon as it is
    /// written).
    files::CommitBatch* commits = nullptr;
    /// Where the PDF of each document is drawn while the run goes on, and written beside the
    /// document (same base name, suffix ".pdf"); none: no PDFs. Its finish() tells whether
    /// they were all written.
    BackgroundPdfs* pdfs = nullptr;
};

/// What one document's title block says: the values of the canvas's fields.
struct DocumentOptions {
    /// The document's title block: the values of the canvas's fields (see canvas_fields.h).
    std::vector<pcad::FieldValue> fields;
    /// The printed circuit board's designation, for the placeholders "?КОД ПЛАТЫ ПЕЧАТНОЙ?";
    /// empty: they stay.
    QString board;
};

/// Where a document comes from and goes.
struct DocumentTarget {
    /// The canvas's file name in the run's canvas folder.
    QString canvasName;
    /// The full path of the document.
    QString outputPath;
    /// How the run-log line for a document that cannot be created ends.
    const char* cannotCreateEnding;
    /// The document's name (see DocumentForm::title).
    QString title;
};

/// The target of a document of the form `form` for the block `designation`: its canvas in
/// the run's canvas folder, its file "<designation><form's suffix>" in `out`.
DocumentTarget documentTarget(const DocumentForm& form, const files::OutputFolder& out,
                              const QString& designation);

/// Writes a laid-out document in the run `run`: logs the warnings of its layout, then copies
/// the canvas with the sheet blocks inserted (see expandCanvas()), logging the open, create and
/// close lines, and then its PDF when the run draws them. False when the document (or its PDF)
/// was not written whole: a failure (logged) left it missing or without some of its sheets.
bool writeDocument(const RunContext& run, const DocumentTarget& target,
                   const LaidOutSheets& laidOut,
                   const DocumentOptions& options = DocumentOptions());

}  // namespace sheets

}  // namespace bom2eskd
