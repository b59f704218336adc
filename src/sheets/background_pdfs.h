#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "base/files.h"
#include "base/run_log.h"
#include "pcad/document_parts.h"
#include "pcad/schematic_reader.h"
#include "render/sheet_pdf.h"

namespace bom2eskd {

namespace sheets {

/// Draws the PDF of a document, the bytes `document` made of `parts`, read by `reader` (see
/// readDocument()), with the run's lettering when `fonts` is given; false when the bytes are no
/// sheet file to draw.
bool drawDocumentPdf(pcad::SchematicReader& reader, const pcad::DocumentParts& parts,
                     const QByteArray& document, const render::PdfInfo& info,
                     render::PdfFonts* fonts, QByteArray& pdf);

/// Commits the open file `output` of a PDF, written into it when it was `drawn` (cancels it
/// when it was not), then logs how that went: "Не могу записать" when it failed, and
/// "Закрываем". True when the PDF was written.
bool commitPdf(RunLog& log, files::AtomicFile& output, bool drawn, const QString& path);

/// The PDFs of a run's documents, drawn on a thread of their own while the run goes on with
/// the next documents (and by the run's thread too when it would wait for them). Each PDF's file is
/// opened and closed, and its lines logged, by the run's own thread; the log reads as if every PDF
/// had been written right after its document (its closing lines wait in a kept place of the log,
/// the lines after them behind it).
class BackgroundPdfs {
  public:
    /// Made while the run's PdfContext lives. The drawing thread first reads the lettering
    /// of all the PDFs (the fonts), while the run goes on.
    BackgroundPdfs();
    /// Waits for the drawing thread; PDFs not yet finished are dropped (their targets stay).
    ~BackgroundPdfs();
    BackgroundPdfs(const BackgroundPdfs&) = delete;
    BackgroundPdfs& operator=(const BackgroundPdfs&) = delete;

    /// Queues the PDF of a document whose file `output` is open (its "Создаём" line logged):
    /// the rest of its lines go into a place kept in `log` now. Waits while several PDFs are
    /// queued already, so that the documents waiting to be drawn stay few.
    void add(RunLog& log, const pcad::DocumentParts& parts, const QByteArray& document,
             const render::PdfInfo& info, const QString& path,
             std::unique_ptr<files::AtomicFile> output);
    /// Writes the PDFs drawn so far, in the order queued, without waiting for the others.
    void collect(RunLog& log);
    /// Waits for every queued PDF and writes it; true when every PDF queued was written whole.
    bool finish(RunLog& log);

  private:
    struct Job;
    /// The drawing thread: draws the queued documents one after another.
    void draw();
    /// Takes the waiting PDF of the largest document (under the lock; one must wait): the two
    /// threads drawing at the end of a run then finish close together.
    std::shared_ptr<Job> takeLargest();
    /// What a thread draws PDFs with: its reader's memory and the bytes of its last PDF,
    /// used again for the next.
    struct Drawing {
        pcad::SchematicReader reader;
        QByteArray pdf;
    };
    /// Draws one PDF with `drawing` (on either thread), writes it into its file and sets its
    /// outcome under the lock.
    void drawJob(Job& job, Drawing& drawing);
    /// Writes the first queued PDF when it is drawn (or, with `wait`, once it is, drawing
    /// meanwhile the PDFs not yet begun); false when there is none to write.
    bool writeFirst(RunLog& log, bool wait);

    /// The lettering, once the drawing thread has read it.
    std::unique_ptr<render::PdfFonts> fonts_;
    /// The drawing thread's, and the run thread's for the PDFs it draws itself while it would
    /// wait.
    Drawing drawing_;
    Drawing ownDrawing_;
    /// Queued PDFs, oldest first: drawn or being drawn or waiting (the run's thread only).
    std::deque<std::shared_ptr<Job>> queued_;
    /// What the drawing thread has still to draw; `stopping_` ends it.
    std::deque<std::shared_ptr<Job>> toDraw_;
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool allWritten_ = true;
    std::thread thread_;
};

}  // namespace sheets

}  // namespace bom2eskd
