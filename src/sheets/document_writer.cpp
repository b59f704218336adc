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

/// Queues the PDF of a document just written beside it ("X.sch" gives "X.pdf"), drawn from
/// the document's parts by the run's background PDFs, which write it later, its lines logged in
/// their place all the same. False when its file cannot be created.
bool writePdf(const RunContext& run, const pcad::DocumentParts& parts, const QString& documentPath,
              const QString& title) {
    RunLog& log = run.log;
    const QFileInfo info(documentPath);
    const QString pdfPath =
        info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".pdf");
    auto output =
        std::make_unique<files::AtomicFile>(platform::outputFileName(pdfPath), run.commits);
    if (!output->open()) {
        log.cannotCreate(pdfPath);
        return false;
    }
    log.creating(pdfPath);
    render::PdfInfo pdfInfo;
    pdfInfo.title = info.completeBaseName() + QLatin1Char(' ') + title;
    pdfInfo.creator = QStringLiteral("bom2eskd " BOM2ESKD_VERSION);
    run.pdfs->add(log, parts, pdfInfo, pdfPath, std::move(output));
    return true;
}

/// Why a canvas is no whole sheet file, as the log says it.
QString canvasFaultText(const pcad::CanvasFault& fault) {
    switch (fault.kind) {
        case pcad::CanvasFault::Empty:
            return QString::fromUtf8("он пуст");
        case pcad::CanvasFault::UnclosedString:
            return QString::fromUtf8("строка в кавычках из строки %1 не закрыта (файл оборван?)")
                .arg(fault.line);
        case pcad::CanvasFault::UnclosedList:
            return QString::fromUtf8("запись \"(\" из строки %1 не закрыта (файл оборван?)")
                .arg(fault.line);
        case pcad::CanvasFault::StrayClose:
            return QString::fromUtf8("лишняя \")\" в строке %1").arg(fault.line);
        case pcad::CanvasFault::NoForm:
            return QString::fromUtf8("в нём нет ни листа (sheet), ни строки с \"fieldSetRef\"");
        case pcad::CanvasFault::None:
            break;
    }
    return QString();
}

/// The values the title block shows: those given, and for a field given none the canvas's
/// own.
std::vector<pcad::FieldValue> shownFields(const std::vector<pcad::FieldValue>& given,
                                          const QByteArray& canvas) {
    std::vector<pcad::FieldValue> shown = given;
    const std::vector<pcad::FieldValue> own = pcad::fieldDefs(canvas);
    for (pcad::FieldValue& field : shown) {
        if (!field.value.isEmpty())
            continue;
        for (const pcad::FieldValue& def : own) {
            if (def.name.compare(field.name, Qt::CaseInsensitive) == 0) {
                field.value = def.value;
                break;
            }
        }
    }
    return shown;
}

}  // namespace

DocumentTarget documentTarget(const DocumentForm& form, const files::OutputFolder& out,
                              const QString& designation) {
    return {QString::fromUtf8(form.canvasName),
            out.path(designation + QString::fromUtf8(form.code) + QStringLiteral(".sch")),
            form.cannotCreateEnding, QString::fromUtf8(form.title)};
}

bool writeDocument(const RunContext& run, const DocumentTarget& target,
                   const LaidOutSheets& laidOut, const DocumentOptions& options) {
    RunLog& log = run.log;
    if (run.pdfs)
        run.pdfs->collect(log);
    for (const QString& warning : laidOut.warnings)
        log.warning(warning);
    const QString canvasPath = run.canvasDir + QLatin1Char('/') + target.canvasName;
    const QByteArrayList& sheets = laidOut.sheets;
    QByteArray canvas;
    const files::ReadResult read =
        files::readTextFile(platform::canvasFileName(canvasPath), canvas);
    if (read != files::ReadResult::Read) {
        log.cannotOpen(target.canvasName, " файл", files::whyNotRead(read), "");
        return false;
    }
    // A canvas cut short, empty or without a sheet would make a document that stops in the
    // middle of a record or holds no form: the earlier document stays instead.
    const pcad::CanvasFault fault = pcad::checkCanvas(canvas);
    if (fault.kind != pcad::CanvasFault::None) {
        log.error(QString::fromUtf8("Канва \"%1\" не целая: %2; документ \"%3\" не записан;")
                      .arg(target.canvasName, canvasFaultText(fault), target.outputPath));
        return false;
    }
    log.opening(canvasPath);

    files::AtomicFile output(platform::outputFileName(target.outputPath), run.commits);
    if (!output.open()) {
        log.cannotCreate(target.outputPath, target.cannotCreateEnding);
        return false;
    }
    log.creating(target.outputPath);
    // The document's copy of the canvas: the title block's fields set (a field given no value
    // keeps the canvas's own, in its field records and its stand-ins alike), sheets after the
    // document's last left out, the board's designation in place of its placeholders. Values
    // too wide for their cells are named in the log; they are written whole.
    const std::vector<pcad::FieldValue> fields = shownFields(options.fields, canvas);
    QByteArray titled = pcad::setFieldValues(canvas, fields);
    titled = pcad::dropSurplusSheets(titled, sheets.size());
    const std::vector<TooWide> tooWide = fieldsTooWide(titled, fields);
    titled = pcad::fillFieldStandIns(titled, fields);
    for (const TooWide& wide : tooWide) {
        log.warning(QString::fromUtf8("Текст \"%1\" графы \"%2\" документа \"%3\" шире своей "
                                      "клетки (%4 мм при %5 мм); записан целиком;")
                        .arg(wide.text, wide.field, target.outputPath)
                        .arg(wide.width, 0, 'f', 1)
                        .arg(wide.available, 0, 'f', 1));
    }
    const pcad::DocumentParts parts{titled, sheets, options.board};
    int placed = 0;
    {
        // The bytes go as soon as they are written (a PDF is drawn from the parts).
        const pcad::ExpandedCanvas expanded = pcad::assembleDocument(parts);
        placed = expanded.placed;
        output.write(expanded.document);
    }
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
        log.cannotWrite(target.outputPath);
    }
    log.closing(target.outputPath);
    log.closing(canvasPath);
    if (written && run.pdfs)
        return writePdf(run, parts, target.outputPath, target.title) && complete;
    return written && complete;
}

}  // namespace sheets

}  // namespace bom2eskd
