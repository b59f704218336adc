// bom2eskd-preview: shows the sheets of a P-CAD ASCII schematic in a web browser, or prints
// them to PDF.
//
//   bom2eskd-preview FILE.sch [-o OUT.html|OUT.pdf]
//
// Writes one self-contained HTML page (default: FILE with the suffix .html) with an SVG of
// every sheet at true millimetre scale, or, when OUT ends with .pdf, a PDF/A-1b with a page
// per sheet at its paper size. Status 1 with a message on standard error when the file cannot
// be read, is not a P-CAD ASCII schematic, or the output cannot be written.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

#include "pcad/schematic_reader.h"
#include "render/html_preview.h"
#include "render/sheet_pdf.h"

using namespace bom2eskd;

namespace {

void printLine(const QString& line) {
    std::fprintf(stderr, "bom2eskd-preview: %s\n", line.toLocal8Bit().constData());
}

int failWith(const QString& message) {
    printLine(message);
    return 1;
}

QString decodeArgument(const char* argument) {
#ifdef Q_OS_WIN
    return QString::fromLocal8Bit(argument);
#else
    return QString::fromUtf8(argument);
#endif
}

bool isPdfName(const QString& path) {
    return path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

}  // namespace

int main(int argc, char* argv[]) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << decodeArgument(argv[i]);
    QString input;
    QString output;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("-o") && i + 1 < args.size() && output.isEmpty()) {
            output = args.at(++i);
        } else if (input.isEmpty() && !args.at(i).startsWith(QLatin1Char('-'))) {
            input = args.at(i);
        } else {
            input.clear();
            break;
        }
    }
    if (input.isEmpty()) {
        return failWith(QStringLiteral("usage: bom2eskd-preview FILE.sch [-o OUT.html|OUT.pdf]"));
    }
    const QFileInfo info(input);
    if (output.isEmpty()) {
        output = info.dir().filePath(info.completeBaseName() + QStringLiteral(".html"));
    }
    // The PDF's lettering needs a GUI application object (offscreen): the PDF is drawn with it,
    // and the page carries the drawing font as the PDF draws its texts.
    const render::PdfContext pdfContext;
    QFile file(input);
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        return failWith(QStringLiteral("cannot read %1").arg(input));
    }
    const QByteArray bytes = file.readAll();
    pcad::Schematic schematic;
    QString error;
    if (!pcad::readSchematic(bytes, schematic, error)) {
        return failWith(QStringLiteral("%1 is not a P-CAD ASCII schematic: %2").arg(input, error));
    }
    for (const QString& warning : schematic.warnings) {
        printLine(input + QStringLiteral(": ") + warning);
    }
    QByteArray result;
    if (isPdfName(output)) {
        render::PdfInfo pdfInfo;
        pdfInfo.title = render::documentTitle(info.completeBaseName());
        pdfInfo.creator = QStringLiteral("bom2eskd-preview " BOM2ESKD_VERSION);
        if (!render::writePdf(schematic, pdfInfo, result, error)) {
            return failWith(QStringLiteral("cannot print %1: %2").arg(input, error));
        }
    } else {
        QString texts;
        for (const pcad::Sheet& sheet : schematic.sheets) {
            for (const pcad::Text& text : sheet.texts)
                texts += text.text;
        }
        render::PdfFonts fonts;
        result = render::writeHtmlPreview(schematic, info.fileName(), fonts.drawingFontFile(texts));
    }
    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly) || out.write(result) != result.size() || !out.commit()) {
        return failWith(QStringLiteral("cannot write %1").arg(output));
    }
    return 0;
}
