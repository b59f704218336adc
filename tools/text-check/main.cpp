// bom2eskd-text-check: names every text of written documents that lies outside its column or
// the frame.
//
//   bom2eskd-text-check [--canvas DIR] FILE.sch...
//
// Each document is checked against the canvas it was made from (by its file name: "…ПЭ3.sch"
// the parts list's, "…ВП.sch" the purchased-items list's, else the specification's), read from
// DIR, or else from the canvases installed beside the tool (../share/bom2eskd/canvas, then
// share/bom2eskd/canvas relative to its folder). Every text is measured with the lettering
// widths at its style's letter height and must lie inside the cell of the form around it,
// half a millimetre off its lines, and off the letters of every other text. One line per
// offending text on standard output: document, sheet, text, letter height, width, where its
// letters lie, its column and cell. Status 0 when every text is in place, 1 when some is not,
// 2 when a file cannot be read.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <vector>

#include "documents/document_forms.h"
#include "sheets/text_check.h"

using namespace bom2eskd;

namespace {

/// A line as the console takes it: the system code page on Windows, UTF-8 elsewhere.
QByteArray forConsole(const QString& line) {
#ifdef Q_OS_WIN
    return line.toLocal8Bit();
#else
    return line.toUtf8();
#endif
}

void printError(const QString& line) {
    std::fprintf(stderr, "bom2eskd-text-check: %s\n", forConsole(line).constData());
}

/// The arguments after the program's name: from the wide command line on Windows, UTF-8
/// elsewhere.
QStringList argumentsOf(int argc, char* argv[]) {
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return QCoreApplication::arguments().mid(1);
#else
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromUtf8(argv[i]);
    return args;
#endif
}

bool readWhole(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return true;
}

/// The canvas folder: the one given, else the first installed beside the tool.
QString canvasFolder(const QString& given) {
    if (!given.isEmpty())
        return given;
    const QString toolDir = QCoreApplication::applicationDirPath();
    for (const char* relative : {"/../share/bom2eskd/canvas", "/share/bom2eskd/canvas"}) {
        const QString candidate = QDir::cleanPath(toolDir + QLatin1String(relative));
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    return QDir::cleanPath(toolDir + QStringLiteral("/../share/bom2eskd/canvas"));
}

}  // namespace

int main(int argc, char* argv[]) {
    const QCoreApplication application(argc, argv);
    const QStringList args = argumentsOf(argc, argv);
    QString canvasDir;
    QStringList documents;
    bool usage = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--canvas") && i + 1 < args.size() && canvasDir.isEmpty())
            canvasDir = args.at(++i);
        else if (args.at(i).startsWith(QLatin1Char('-')))
            usage = true;
        else
            documents << args.at(i);
    }
    if (usage || documents.isEmpty()) {
        printError(QStringLiteral("usage: bom2eskd-text-check [--canvas DIR] FILE.sch..."));
        return 2;
    }
    canvasDir = canvasFolder(canvasDir);
    int status = 0;
    int misplaced = 0;
    int offending = 0;
    for (const QString& path : documents) {
        const QString name = QFileInfo(path).fileName();
        const QString canvasPath =
            canvasDir + QLatin1Char('/') + QString::fromUtf8(documentFormOfFile(name).canvasName);
        QByteArray document;
        QByteArray canvas;
        if (!readWhole(path, document)) {
            printError(QStringLiteral("cannot read %1").arg(path));
            status = 2;
            continue;
        }
        if (!readWhole(canvasPath, canvas)) {
            printError(QStringLiteral("cannot read the canvas %1").arg(canvasPath));
            status = 2;
            continue;
        }
        std::vector<sheets::MisplacedText> found;
        QString error;
        if (!sheets::findMisplacedTexts(document, canvas, found, error)) {
            printError(QStringLiteral("%1: %2").arg(path, error));
            status = 2;
            continue;
        }
        for (const sheets::MisplacedText& m : found)
            std::printf("%s\n", forConsole(sheets::describe(m, name)).constData());
        misplaced += static_cast<int>(found.size());
        offending += found.empty() ? 0 : 1;
    }
    if (misplaced > 0) {
        printError(QStringLiteral("%1 texts out of place in %2 of %3 documents")
                       .arg(misplaced)
                       .arg(offending)
                       .arg(documents.size()));
        if (status == 0)
            status = 1;
    }
    return status;
}
