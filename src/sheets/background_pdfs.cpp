#include "sheets/background_pdfs.h"

#include <utility>

namespace bom2eskd {

namespace sheets {

namespace {

/// So many PDFs wait at most to be drawn: the parts of the documents they are drawn from stay
/// in memory, and each PDF drawn at once holds its sheets and its bytes.
constexpr size_t kMostQueued = 1;

}  // namespace

bool drawDocumentPdf(pcad::SchematicReader& reader, const pcad::DocumentParts& parts,
                     const render::PdfInfo& info, render::PdfFonts& fonts, QByteArray& pdf) {
    pcad::Schematic schematic;
    QString error;
    if (pcad::readDocument(reader, parts, schematic, error) == pcad::DocumentReading::Failed)
        return false;
    return render::writePdf(schematic, info, fonts, pdf, error);
}

bool commitPdf(RunLog& log, files::AtomicFile& output, const QByteArray& pdf, const QString& path) {
    bool written = !pdf.isEmpty();
    if (written) {
        output.write(pdf);
        written = output.commit();
    } else {
        output.cancel();
    }
    if (!written)
        log.cannotWrite(path);
    log.closing(path);
    return written;
}

BackgroundPdfs::BackgroundPdfs(Worker& worker)
    : worker_(worker),
      // Reading the fonts takes as long as drawing several PDFs: a job of its own (Qt 5.15
      // reads fonts on any thread).
      fonts_(worker.enqueue([] { return std::make_shared<render::PdfFonts>(); }).share()) {}

BackgroundPdfs::~BackgroundPdfs() {
    for (Queued& queued : queued_) {
        queued.pdf.wait();
        queued.output->cancel();
    }
    fonts_.wait();
}

QByteArray BackgroundPdfs::draw(const pcad::DocumentParts& parts, const render::PdfInfo& info) {
    std::unique_ptr<Drawing> drawing;
    {
        const std::lock_guard<std::mutex> lock(drawingsMutex_);
        if (!drawings_.empty()) {
            drawing = std::move(drawings_.back());
            drawings_.pop_back();
        }
    }
    if (!drawing)
        drawing = std::make_unique<Drawing>();
    // The bytes leave with the result: the next PDF drawn with this reader takes a buffer of
    // its own (one shared with the bytes being written would be written into meanwhile).
    QByteArray pdf;
    if (drawDocumentPdf(drawing->reader, parts, info, *fonts_.get(), drawing->pdf))
        pdf = std::move(drawing->pdf);
    drawing->pdf = QByteArray();
    {
        const std::lock_guard<std::mutex> lock(drawingsMutex_);
        drawings_.push_back(std::move(drawing));
    }
    return pdf;
}

void BackgroundPdfs::add(RunLog& log, const pcad::DocumentParts& parts, const render::PdfInfo& info,
                         const QString& path, std::unique_ptr<files::AtomicFile> output) {
    Queued queued;
    // The job keeps the document's parts, not its bytes (as large again).
    queued.pdf = worker_.enqueue([this, parts, info] { return draw(parts, info); });
    queued.path = path;
    queued.output = std::move(output);
    // Lines written meanwhile wait behind the PDF's place; when too many wait, it is written
    // first (this is the first PDF still queued then: the places are filled in order).
    queued.place = log.reserve([this, &log] { writeFirst(log, true); });
    queued_.push_back(std::move(queued));
    collect(log);
    while (queued_.size() > kMostQueued)
        writeFirst(log, true);
}

void BackgroundPdfs::collect(RunLog& log) {
    while (writeFirst(log, false)) {
    }
}

bool BackgroundPdfs::finish(RunLog& log) {
    while (writeFirst(log, true)) {
    }
    return allWritten_;
}

bool BackgroundPdfs::writeFirst(RunLog& log, bool wait) {
    if (queued_.empty())
        return false;
    Queued& first = queued_.front();
    if (!wait && first.pdf.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    // Rather than wait, the run's thread draws what the worker has not begun.
    worker_.help(first.pdf);
    Queued queued = std::move(first);
    queued_.pop_front();
    const QByteArray pdf = queued.pdf.get();
    log.fill(queued.place, [this, &log, &queued, &pdf] {
        allWritten_ = commitPdf(log, *queued.output, pdf, queued.path) && allWritten_;
    });
    return true;
}

}  // namespace sheets

}  // namespace bom2eskd
