#include "sheets/background_pdfs.h"

#include <algorithm>
#include <utility>

namespace bom2eskd {

namespace sheets {

namespace {

/// So many PDFs wait at most to be drawn: the documents they are drawn from stay in memory.
constexpr size_t kMostQueued = 3;

}  // namespace

bool drawDocumentPdf(pcad::SchematicReader& reader, const pcad::DocumentParts& parts,
                     const QByteArray& document, const render::PdfInfo& info,
                     render::PdfFonts* fonts, QByteArray& pdf) {
    pcad::Schematic schematic;
    QString error;
    if (pcad::readDocument(reader, parts, document, schematic, error) ==
        pcad::DocumentReading::Failed)
        return false;
    return fonts ? render::writePdf(schematic, info, *fonts, pdf, error)
                 : render::writePdf(schematic, info, pdf, error);
}

bool commitPdf(RunLog& log, files::AtomicFile& output, bool drawn, const QString& path) {
    bool written = drawn;
    if (written)
        written = output.commit();
    else
        output.cancel();
    if (!written)
        log.error(QString::fromUtf8("Не могу записать \"") + path + QString::fromUtf8("\" файл;"));
    log.line(QString::fromUtf8("Закрываем \"") + path + QString::fromUtf8("\" файл"));
    return written;
}

/// One queued PDF. The thread that draws it reads the document, writes the PDF into `output`
/// and sets what follows `done` under the mutex; until `done`, the run's thread leaves `output`
/// alone, and the rest belongs to it.
struct BackgroundPdfs::Job {
    pcad::DocumentParts parts;
    QByteArray document;
    render::PdfInfo info;
    bool done = false;
    bool drawn = false;
    QString path;
    std::unique_ptr<files::AtomicFile> output;
    RunLog::Place place;
};

BackgroundPdfs::BackgroundPdfs() : thread_([this] { draw(); }) {}

BackgroundPdfs::~BackgroundPdfs() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    for (const std::shared_ptr<Job>& job : queued_)
        job->output->cancel();
}

void BackgroundPdfs::draw() {
    // Reading the fonts takes as long as drawing several PDFs: it is done here, not on the
    // run's thread (Qt 5.15 reads fonts on any thread).
    auto fonts = std::make_unique<render::PdfFonts>();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        fonts_ = std::move(fonts);
    }
    changed_.notify_all();
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || !toDraw_.empty(); });
            if (stopping_)
                return;
            job = takeLargest();
        }
        drawJob(*job, drawing_);
    }
}

std::shared_ptr<BackgroundPdfs::Job> BackgroundPdfs::takeLargest() {
    auto largest =
        std::max_element(toDraw_.begin(), toDraw_.end(),
                         [](const std::shared_ptr<Job>& a, const std::shared_ptr<Job>& b) {
                             return a->document.size() < b->document.size();
                         });
    const std::shared_ptr<Job> job = *largest;
    toDraw_.erase(largest);
    return job;
}

void BackgroundPdfs::drawJob(Job& job, Drawing& drawing) {
    const bool drawn = drawDocumentPdf(drawing.reader, job.parts, job.document, job.info,
                                       fonts_.get(), drawing.pdf);
    if (drawn)
        job.output->write(drawing.pdf);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        job.parts = pcad::DocumentParts();
        job.document = QByteArray();
        job.drawn = drawn;
        job.done = true;
    }
    changed_.notify_all();
}

void BackgroundPdfs::add(RunLog& log, const pcad::DocumentParts& parts, const QByteArray& document,
                         const render::PdfInfo& info, const QString& path,
                         std::unique_ptr<files::AtomicFile> output) {
    auto job = std::make_shared<Job>();
    job->parts = parts;
    job->document = document;
    job->info = info;
    job->path = path;
    job->output = std::move(output);
    job->place = log.reserve();
    queued_.push_back(job);
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        toDraw_.push_back(job);
    }
    changed_.notify_all();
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
    const std::shared_ptr<Job> job = queued_.front();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!wait && !job->done)
            return false;
        while (!job->done) {
            // Rather than wait, the run's thread draws what the drawing thread has not begun
            // (once the lettering is read).
            if (fonts_ && !toDraw_.empty()) {
                const std::shared_ptr<Job> waiting = takeLargest();
                lock.unlock();
                drawJob(*waiting, ownDrawing_);
                lock.lock();
            } else {
                changed_.wait(lock);
            }
        }
    }
    queued_.pop_front();
    log.fill(job->place, [this, &log, &job] {
        allWritten_ = commitPdf(log, *job->output, job->drawn, job->path) && allWritten_;
    });
    return true;
}

}  // namespace sheets

}  // namespace bom2eskd
