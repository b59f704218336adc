// bom2eskd-preview: shows the sheets of a P-CAD ASCII schematic in a web browser.
//
//   bom2eskd-preview FILE.sch [-o OUT.html]
//
// Writes one self-contained HTML page (default: FILE with the suffix .html) with an SVG
// of every sheet at true millimetre scale. Status 1 with a message on standard error when
// the file cannot be read, is not a P-CAD ASCII schematic, or the page cannot be written.

#include "html_preview.h"
#include "pcad_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

void printLine(const QString& line) {
    std::fprintf(stderr, "bom2eskd-preview: %s\n", line.toLocal8Bit().constData());
}

int failWith(const QString& message) {
    printLine(message);
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QString input;
    QString output;
    for (int i = 1; i < args.size(); ++i) {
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
        return failWith(QStringLiteral("usage: bom2eskd-preview FILE.sch [-o OUT.html]"));
    }
    const QFileInfo info(input);
    if (output.isEmpty()) {
        output = info.dir().filePath(info.completeBaseName() + QStringLiteral(".html"));
    }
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
    const QByteArray page = writeHtmlPreview(schematic, info.fileName());
    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly) || out.write(page) != page.size() || !out.commit()) {
        return failWith(QStringLiteral("cannot write %1").arg(output));
    }
    return 0;
}
