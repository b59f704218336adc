// bom2eskd-canvas: builds the canvas templates from the form description files.
//
//   bom2eskd-canvas FORMS-DIR OUT-DIR
//
// Reads every *.txt file of FORMS-DIR (UTF-8, in name order) and writes each canvas they
// describe into OUT-DIR. Status 1 and a message on standard error on any failure.

#include "canvas_writer.h"
#include "form_description.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

int failWith(const QString& message) {
    std::fprintf(stderr, "bom2eskd-canvas: %s\n", message.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        return failWith(QStringLiteral("usage: bom2eskd-canvas FORMS-DIR OUT-DIR"));
    }
    const QDir formsDir(args.at(1));
    const QStringList names =
        formsDir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        return failWith(QStringLiteral("no *.txt form descriptions in %1").arg(args.at(1)));
    }
    std::vector<canvasgen::DescriptionSource> sources;
    for (const QString& name : names) {
        QFile file(formsDir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            return failWith(QStringLiteral("cannot read %1").arg(file.fileName()));
        }
        sources.push_back({name, QString::fromUtf8(file.readAll()).remove(QLatin1Char('\r'))});
    }
    canvasgen::FormDescription description;
    QString error;
    if (!canvasgen::parseFormDescription(sources, description, error)) {
        return failWith(error);
    }
    const QDir outDir(args.at(2));
    for (const canvasgen::CanvasForm& canvas : description.canvases) {
        const QByteArray bytes = canvasgen::writeCanvas(description, canvas);
        QSaveFile out(outDir.filePath(canvas.fileName));
        if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) ||
            out.write(bytes) != bytes.size() || !out.commit()) {
            return failWith(QStringLiteral("cannot write %1").arg(out.fileName()));
        }
    }
    return 0;
}
