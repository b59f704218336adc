#pragma once

#include <QByteArray>
#include <QString>

#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "base/files.h"
#include "base/run_log.h"
#include "base/worker.h"
#include "pcad/document_parts.h"
#include "pcad/schematic_reader.h"
#include "render/sheet_pdf.h"

namespace bom2eskd {

namespace sheets {

/// Draws the PDF of the document made of `parts`, read by `reader` (see
/// pcad::readDocument()), with the run's lettering, into `pdf`; false when the document is no
/// sheet file to draw.
bool drawDocumentPdf(pcad::SchematicReader& reader, const pcad::DocumentParts& parts,
                     const render::PdfInfo& info, render::PdfFonts& fonts, QByteArray& pdf);

/// Commits the open file `output` of a PDF, `pdf` written into it first (an empty `pdf`: it
/// was not drawn, and the file is cancelled), then logs how that went: "Не могу записать"
/// when it failed, and "Закрываем". True when the PDF was written.
bool commitPdf(RunLog& log, files::AtomicFile& output, const QByteArray& pdf, const QString& path);

/// The PDFs of a run's documents, drawn by jobs of the run's worker while the run goes on
/// (and by the run's thread too when it would wait for them). A job returns the PDF's bytes;
/// the run's thread opens, writes and commits each PDF's file and logs its lines, and the log
/// reads as if every PDF had been written right after its document (its closing lines wait in
/// a kept place of the log, the lines after them behind it).
class BackgroundPdfs {
  public:
    /// Made while the run's PdfContext lives. A first job reads the lettering of all the PDFs
    /// (the fonts), while the run goes on.
    explicit BackgroundPdfs(Worker& worker);
    /// Waits for the PDFs still being drawn; those not written are dropped (their targets stay).
    ~BackgroundPdfs();
    BackgroundPdfs(const BackgroundPdfs&) = delete;
    BackgroundPdfs& operator=(const BackgroundPdfs&) = delete;

    /// Queues the PDF of the document made of `parts` whose file `output` is open (its
    /// "Создаём" line logged): the rest of its lines go into a place kept in `log` now. Waits
    /// while a PDF is queued already, so that the documents waiting to be drawn stay few.
    void add(RunLog& log, const pcad::DocumentParts& parts, const render::PdfInfo& info,
             const QString& path, std::unique_ptr<files::AtomicFile> output);
    /// Writes the PDFs drawn so far, in the order queued, without waiting for the others.
    void collect(RunLog& log);
    /// Waits for every queued PDF and writes it; true when every PDF queued was written whole.
    bool finish(RunLog& log);

  private:
    /// A PDF queued: the job drawing it and what the run's thread needs to write it.
    struct Queued {
        std::future<QByteArray> pdf;
        QString path;
        std::unique_ptr<files::AtomicFile> output;
        RunLog::Place place;
    };
    /// A reader's memory, used again from one PDF to the next, and the buffer of its PDF.
    struct Drawing {
        pcad::SchematicReader reader;
        QByteArray pdf;
    };
    /// The job of one PDF (on a thread of the worker, or the run's): its bytes, empty when
    /// the document could not be drawn.
    QByteArray draw(const pcad::DocumentParts& parts, const render::PdfInfo& info);
    /// Writes the first queued PDF when it is drawn (or, with `wait`, once it is, drawing
    /// meanwhile PDFs not yet begun); false when there is none to write.
    bool writeFirst(RunLog& log, bool wait);

    Worker& worker_;
    /// The lettering, read by the first job.
    std::shared_future<std::shared_ptr<render::PdfFonts>> fonts_;
    /// Drawings not in use (guarded by `drawingsMutex_`: the jobs take and give them back).
    std::vector<std::unique_ptr<Drawing>> drawings_;
    std::mutex drawingsMutex_;
    /// Queued PDFs, oldest first (the run's thread only).
    std::deque<Queued> queued_;
    bool allWritten_ = true;
};

}  // namespace sheets

}  // namespace bom2eskd
