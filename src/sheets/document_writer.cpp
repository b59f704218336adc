#include "sheets/document_writer.h"

#include <QByteArray>
#include <QFileInfo>

#include <memory>
#include <utility>

#include "base/files.h"
#include "base/platform.h"
#include "base/run_log.h"
#include "pcad/canvas_template.h"
#include "pcad/document_parts.h"
#include "render/sheet_pdf.h"
#include "sheets/background_pdfs.h"
#include "sheets/field_fit.h"

namespace bom2eskd {

namespace sheets {

namespace {

/// Writes the PDF of a document just written beside it ("X.sch" gives "X.pdf"), drawn from
/// the document's bytes, replacing an earlier one atomically; with background PDFs in the
/// options it is drawn and written later, its lines logged in their place all the same. False
/// when it was not written (or cannot be when drawn in the background).
bool writePdf(RunLog& log, const pcad::DocumentParts& parts, const QByteArray& document,
              const QString& documentPath, const QString& failingSuffix,
              const DocumentOptions& options) {
    const QFileInfo info(documentPath);
    const QString pdfPath =
        info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".pdf");
    auto output = std::make_unique<files::AtomicFile>(platform::outputFileName(pdfPath),
                                                      failingSuffix, options.commits);
    if (!output->open()) {
        log.error(QString::fromUtf8("Не могу создать \"") + pdfPath +
                  QString::fromUtf8("\" файл;"));
        return false;
    }
    log.line(QString::fromUtf8("Создаём \"") + pdfPath + QString::fromUtf8("\" файл"));
    render::PdfInfo pdfInfo;
    pdfInfo.title = render::documentTitle(info.completeBaseName());
    pdfInfo.creator = QStringLiteral("bom2eskd " BOM2ESKD_VERSION);
    if (options.backgroundPdfs) {
        options.backgroundPdfs->add(log, parts, document, pdfInfo, pdfPath, std::move(output));
        return true;
    }
    QByteArray pdf;
    pcad::SchematicReader reader;
    const bool drawn =
        drawDocumentPdf(reader, parts, document, pdfInfo, options.pdfFonts.get(), pdf);
    if (drawn)
        output->write(pdf);
    return commitPdf(log, *output, drawn, pdfPath);
}

}  // namespace

DocumentTarget documentTarget(const DocumentForm& form, const files::OutputFolder& out,
                              const QString& canvasDir, const QString& designation) {
    return {canvasDir, QString::fromUtf8(form.canvasName),
            out.path(designation + QString::fromUtf8(form.fileSuffix)), out.failingSuffix,
            QString::fromUtf8(form.cannotCreateEnding)};
}

bool writeDocument(RunLog& log, const DocumentTarget& target, const LaidOutSheets& laidOut,
                   const DocumentOptions& options) {
    if (options.backgroundPdfs)
        options.backgroundPdfs->collect(log);
    for (const QString& warning : laidOut.warnings)
        log.warning(warning);
    const QString canvasPath = target.canvasDir + QLatin1Char('/') + target.canvasName;
    const QByteArrayList& sheets = laidOut.sheets;
    QByteArray canvas;
    const files::ReadResult read =
        files::readTextFile(platform::canvasFileName(canvasPath), canvas);
    if (read != files::ReadResult::Read) {
        log.error(QString::fromUtf8("Не могу открыть \"") + target.canvasName +
                  QString::fromUtf8("\" файл") + files::whyNotRead(read));
        return false;
    }
    log.line(QString::fromUtf8("Открываем \"") + canvasPath + QString::fromUtf8("\" файл;"));

    files::AtomicFile output(platform::outputFileName(target.outputPath), target.failingSuffix,
                             options.commits);
    if (!output.open()) {
        log.error(QString::fromUtf8("Не могу создать \"") + target.outputPath +
                  target.cannotCreateEnding);
        return false;
    }
    log.line(QString::fromUtf8("Создаём \"") + target.outputPath + QString::fromUtf8("\" файл"));
    // The document's copy of the canvas: the title block's fields set, sheets after the
    // document's last left out, the board's designation in place of its placeholders. Values
    // too wide for their cells are named in the log; they are written whole.
    QByteArray titled = pcad::setFieldValues(canvas, options.fields);
    titled = pcad::fillFieldStandIns(titled, options.fields);
    titled = pcad::dropSurplusSheets(titled, sheets.size());
    for (const TooWide& wide : fieldsTooWide(titled)) {
        log.warning(QString::fromUtf8("Текст \"%1\" графы \"%2\" документа \"%3\" шире своей "
                                      "клетки (%4 мм при %5 мм); записан целиком;")
                        .arg(wide.text, wide.field, target.outputPath)
                        .arg(wide.width, 0, 'f', 1)
                        .arg(wide.available, 0, 'f', 1));
    }
    const pcad::DocumentParts parts{titled, sheets, options.board};
    const pcad::ExpandedCanvas expanded = pcad::assembleDocument(parts);
    const QByteArray& document = expanded.document;
    const int placed = expanded.placed;
    output.write(document);
    // Sheets without a marker line in the canvas are left out: the document is incomplete.
    const bool complete = placed == sheets.size();
    if (!complete) {
        log.error(QString::fromUtf8("В \"") + target.canvasName +
                  QString::fromUtf8("\" файле не хватает строк с \"fieldSetRef\": листы с %1 по "
                                    "%2 документа \"")
                      .arg(placed + 1)
                      .arg(sheets.size()) +
                  target.outputPath + QString::fromUtf8("\" не записаны;"));
    }
    const bool written = output.commit();
    if (!written) {
        log.error(QString::fromUtf8("Не могу записать \"") + target.outputPath +
                  QString::fromUtf8("\" файл;"));
    }
    log.line(QString::fromUtf8("Закрываем \"") + target.outputPath + QString::fromUtf8("\" файл"));
    log.line(QString::fromUtf8("Закрываем \"") + canvasPath + QString::fromUtf8("\" файл"));
    if (written && options.pdf)
        return writePdf(log, parts, document, target.outputPath, target.failingSuffix, options) &&
               complete;
    return written && complete;
}

LogSection::LogSection(RunLog& log, const char* titleLine) : log_(log) {
    log_.emptyLine();
    log_.banner();
    log_.line(QString::fromUtf8(titleLine));
    log_.banner();
    log_.emptyLine();
    log_.start();
}

LogSection::~LogSection() {
    log_.end();
}

}  // namespace sheets

}  // namespace bom2eskd
