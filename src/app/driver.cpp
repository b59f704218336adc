/*
 * Turns a command line into one run: it parses the arguments, opens the run log, runs the stages
 * in order and reports the result on the console and as an exit status. The entries read first
 * give the documents, and expanding those gives the purchased items that the last lists and the
 * similarity check work on. A reading stage that returns false ends the run early, while the
 * generators return nothing that is looked at here, so the final status comes from
 * RunLog::failed(). The log is reached through static members of RunLog, which must be set before
 * the stages start.
 */
#include "app/driver.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/platform.h"
#include "app/run_log.h"
#include "bom/bom_document.h"
#include "check/similarity.h"
#include "docs/parts_list_generator.h"
#include "docs/purchased_list_generator.h"
#include "docs/specification_generator.h"
#include "project/project_entry.h"
#include "sheets/sheet_pdf.h"

namespace {

const char kUsage[] =
    "Usage: bom2eskd PROJECT.do\n"
    "Generates the parts lists, specifications and the purchased-items list of the blocks\n"
    "listed in PROJECT.do into ../out/ beside the project file's folder, with the run log\n"
    "Tavrin_utf8.log. Canvas templates are read from ../canvas/ under the current folder.\n"
    "Options: -h, --help    show this text;  --version    show the version;\n"
    "         --pdf         also write a print-ready PDF (PDF/A-1b) beside every document.\n";

/// What the command line asks for.
struct CommandLine {
    enum Action { Run, Help, Version, Wrong };
    // Wrong is the starting value, so arguments that match no accepted form are refused without
    // further code.
    Action action = Wrong;
    QString projectPath;
    DocumentOptions documents;
};

/// Reads the arguments: the project file with its options, or help or version alone.
CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption pdf(QStringLiteral("pdf"));
    parser.addOptions({help, version, pdf});
    CommandLine line;
    // QCommandLineParser takes the first string as the program name, and the arguments come
    // without one, so a name is put in front. Otherwise the first real argument would be
    // swallowed.
    if (!parser.parse(QStringList(QStringLiteral("bom2eskd")) + arguments))
        return line;
    // The size test refuses help or version mixed with anything else: "--help a.do" fails here and
    // also fails the Run branch, which needs both options unset. "--pdf a.do" has one positional
    // argument and runs; "a.do b.do" has two and stays Wrong.
    if (arguments.size() == 1 && parser.isSet(help))
        line.action = CommandLine::Help;
    else if (arguments.size() == 1 && parser.isSet(version))
        line.action = CommandLine::Version;
    // An empty argument names no file either (it would put the log in /../out/).
    else if (!parser.isSet(help) && !parser.isSet(version) &&
             parser.positionalArguments().size() == 1 && !parser.positionalArguments()[0].isEmpty())
        line.action = CommandLine::Run;
    line.projectPath =
        line.action == CommandLine::Run ? parser.positionalArguments()[0] : QString();
    line.documents.pdf = parser.isSet(pdf);
    return line;
}

void print(FILE* to, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), to);
    // Flushed at once so that messages sent to stdout and stderr keep their order when both go to
    // the same place.
    std::fflush(to);
}

/// Measuring aid for benchmarks: when BOM2ESKD_STAGE_TIMES is set, each stage's wall time is
/// printed to standard error as "stage-time NAME SECONDS"; otherwise it does nothing.
class StageClock {
  public:
    // Only the presence of the variable counts, so an empty value switches the printing on too.
    StageClock() : enabled_(qEnvironmentVariableIsSet("BOM2ESKD_STAGE_TIMES")) { timer_.start(); }
    /// Prints the time since the previous stage ended, under the stage's name.
    void stageDone(const char* name) {
        if (!enabled_)
            return;
        const qint64 now = timer_.nsecsElapsed();
        // Nanoseconds become seconds: a stage that ends at 2000000000 after one that ended at
        // 1500000000 prints 0.500000.
        std::fprintf(stderr, "stage-time %s %.6f\n", name, (now - last_) / 1e9);
        last_ = now;
    }

  private:
    bool enabled_;
    QElapsedTimer timer_;
    qint64 last_ = 0;
};

/// Runs the stages once the log is open; false when a stage stopped the run early.
bool runStages(const QString& projectPath, const QString& projectDir,
               const DocumentOptions& options) {
    StageClock clock;
    std::vector<ProjectEntry> entries;
    if (!readProjectFile(projectPath, entries))
        return false;
    clock.stageDone("project");
    std::vector<BomDocument> documents;
    if (!readBomDocuments(entries, documents))
        return false;
    clock.stageDone("reading");
    // This must stay ahead of entries.front() below, which needs at least one entry.
    if (entries.empty()) {
        RunLog::line(QString::fromUtf8("ERROR: В файле проекта нет ни одной допустимой записи;"));
        return false;
    }
    std::vector<Element> purchased;
    // Fills the purchased items, so it has to come before the purchased list and the similarity
    // check.
    expandBlocks(documents, purchased);
    clock.stageDone("expansion");
    for (const BomDocument& document : documents) {
        PartsListGenerator generator(projectDir, document, options);
        generator.run();
    }
    clock.stageDone("parts-lists");
    for (const BomDocument& document : documents) {
        SpecificationGenerator generator(projectDir, document, options);
        generator.run();
    }
    clock.stageDone("specifications");
    // One generator serves the sheet and both text lists, and it is given the decimal number of
    // the first project entry.
    PurchasedListGenerator purchasedList(projectDir, purchased, entries.front().decimalNumber,
                                         options);
    purchasedList.writeSheet();
    clock.stageDone("purchased-sheet");
    purchasedList.writeTextList();
    purchasedList.writeOrderList();
    clock.stageDone("purchased-text-lists");
    checkSimilarity(purchased);
    clock.stageDone("similarity");
    return true;
}

}  // namespace

int runDriver(const QStringList& arguments) {
    RunLog::codec = RunLog::windows1251();
    // RunLog keeps its state in static members, so it is reset first for a caller that runs the
    // driver more than once in a process.
    RunLog::reset();
    const CommandLine commandLine = parseCommandLine(arguments);
    if (commandLine.action == CommandLine::Help) {
        print(stdout, QString::fromLatin1(kUsage));
        return 0;
    }
    if (commandLine.action == CommandLine::Version) {
        print(stdout, QStringLiteral("bom2eskd " BOM2ESKD_VERSION "\n"));
        return 0;
    }
    if (commandLine.action != CommandLine::Run) {
        print(stdout, QStringLiteral("ERROR: Not input file name\n"));
        print(stdout, QStringLiteral("Usage: bom2eskd PROJECT.do (bom2eskd --help for more)\n"));
        return 1;
    }
    // Drawing the PDFs' texts needs its context for the whole run.
    std::unique_ptr<sheets::PdfContext> pdfContext;
    if (commandLine.documents.pdf)
        pdfContext = std::make_unique<sheets::PdfContext>();

    const QString projectPath = commandLine.projectPath;
    // For "do/p.do" started in /w this is /w/do, so the log path is /w/do/../out/Tavrin_utf8.log,
    // shown later in its cleaned form /w/out/Tavrin_utf8.log.
    const QString projectDir = QFileInfo(projectPath).absolutePath();
    const QString logPath = projectDir + QStringLiteral("/../out/Tavrin_utf8.log");
    QFile logFile(logPath);
    // Opening the file does not create the out folder, so a project without one ends here with
    // status 1. An earlier log is truncated.
    if (QFileInfo(logPath).isDir() ||
        !logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        print(stdout, QStringLiteral("ERROR: Error creating log file;\n"));
        return 1;
    }
    QTextStream logStream(&logFile);
    platform::setLogEncoding(logStream);
    RunLog::stream = &logStream;

    const bool reachedDocuments = runStages(projectPath, projectDir, commandLine.documents);
    // An early stop has to count as a failure in the status check at the end.
    if (!reachedDocuments)
        RunLog::markFailed();

    // The order matters: buffered text goes out while the file is still open, and the static
    // pointer is cleared before the local stream it points to is destroyed.
    logStream.flush();
    RunLog::stream = nullptr;
    logFile.close();

    const QString outDir = QDir::cleanPath(projectDir + QStringLiteral("/../out"));
    const QString logShown = QDir::toNativeSeparators(QDir::cleanPath(logPath));
    if (reachedDocuments)
        print(stdout,
              QStringLiteral("bom2eskd: documents in %1\n").arg(QDir::toNativeSeparators(outDir)));
    else
        print(stdout,
              QStringLiteral("bom2eskd: the run stopped early; no documents were written\n"));
    print(stdout, QStringLiteral("bom2eskd: run log %1: %2 error line(s), %3 warning line(s)\n")
                      .arg(logShown)
                      .arg(RunLog::errorLines())
                      .arg(RunLog::warningLines()));
    // Tested apart from reachedDocuments, because a run that went through every stage can still
    // have failed and then returns 2.
    if (RunLog::failed()) {
        print(stderr, QStringLiteral("bom2eskd: the run ended with errors: documents are missing "
                                     "or incomplete; see %1\n")
                          .arg(logShown));
        return 2;
    }
    return 0;
}
