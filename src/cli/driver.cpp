#include "cli/driver.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <clocale>
#include <cstdio>
#include <exception>
#include <future>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/platform.h"
#include "base/run_log.h"
#include "base/worker.h"
#include "check/similarity.h"
#include "documents/parts_list_generator.h"
#include "documents/purchased_list_generator.h"
#include "documents/purchased_list_order.h"
#include "documents/specification_generator.h"
#include "input/formats.h"
#include "input/project_file.h"
#include "input/reports.h"
#include "input/title_block_file.h"
#include "model/block_expansion.h"
#include "model/title_block.h"
#include "render/sheet_pdf.h"
#include "sheets/background_pdfs.h"

namespace bom2eskd {

namespace {

// The manual page doc/bom2eskd.1 repeats the usage line and the options: a test keeps them equal.
const char kUsageLine[] = "Usage: bom2eskd [OPTIONS] PROJECT.do|BOARD.xml|BOARD.net\n";
const char kHelp[] =
    "Generates the parts lists, specifications and the purchased-items list of the blocks\n"
    "listed in PROJECT.do into the folder out/ beside the project file's folder (it must\n"
    "exist), with the run log Tavrin_utf8.log. Given a KiCad netlist BOARD.xml or BOARD.net\n"
    "instead, it writes the documents of that board into the folder eskd/ beside it.\n"
    "\n"
    "Options:\n"
    "  --canvas DIR   Read the canvas templates from DIR.\n"
    "  --quiet        Print nothing but errors.\n"
    "  --verbose      Also print every warning line of the run log as it is written.\n"
    "  --pdf          Also write a print-ready PDF (PDF/A-1b) beside every document.\n"
    "  --title FILE   Read the title-block file FILE (default: PROJECT.ini beside PROJECT.do).\n"
    "  --separate-rows  Parts lists: a row per report line, alike neighbours not merged "
    "(C1...C5).\n"
    "  --standards LIST  Specifications: how the supply documents of standard items "
    "begin (ГОСТ,ГОСТ Р,ОСТ,СТО,СТП).\n"
    "  --keep-dnp     Keep parts not to be fitted in the parts list, marked as such.\n"
    "  --number NUM   A board's decimal number (default: its title block's comment 1).\n"
    "  --out DIR      A board's output folder (default: eskd beside the netlist).\n"
    "  -h, --help     Show the usage and the options.\n"
    "  --version      Show the version.\n"
    "\n"
    "Without --canvas the canvas templates are read from the first of these folders that\n"
    "exists: ../canvas/ under the current folder; ../share/bom2eskd/canvas/ and\n"
    "share/bom2eskd/canvas/ relative to the program's folder (where they are installed).\n"
    "Every error line of the run log is also printed on standard error as it is written.\n"
    "Inputs are read only when they are regular files of at most 128 MiB (the reports of a\n"
    "project at most that together). One run at a time writes into an output folder: a second\n"
    "one meanwhile stops at once. Ctrl+C (SIGINT) or SIGTERM stops a run replacing nothing.\n"
    "Exit status: 0 every document written; 1 wrong arguments, no run log or another run\n"
    "writing into the output folder; 2 a document missing or incomplete; 130 or 143\n"
    "interrupted by SIGINT or SIGTERM.\n";

/// Writes a text to the console with its control characters but line ends and TABs escaped
/// ("\x1B"): texts of the inputs (a file name, a report line in an error) reach a terminal as
/// what they say, never as its commands.
void print(FILE* to, const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control && c != QLatin1Char('\n') &&
            c != QLatin1Char('\t'))
            shown += QStringLiteral("\\x") +
                     QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            shown += c;
    }
    platform::writeConsole(to, shown);
}

/// Measuring aid for benchmarks: when BOM2ESKD_STAGE_TIMES is set, each stage's wall time is
/// printed to standard error as "stage-time NAME SECONDS LOG_BYTES", the last being the size of
/// the run log when the stage ended (what the stage wrote to it is the difference); otherwise
/// it does nothing.
class StageClock {
  public:
    StageClock(bool enabled, const QFileDevice& log) : enabled_(enabled), log_(log) {
        timer_.start();
    }
    /// Prints the time since the previous stage ended, under the stage's name.
    void stageDone(const char* name) {
        if (!enabled_)
            return;
        const qint64 now = timer_.nsecsElapsed();
        std::fprintf(stderr, "stage-time %s %.6f %lld\n", name, (now - last_) / 1e9,
                     static_cast<long long>(log_.size()));
        last_ = now;
    }

  private:
    bool enabled_;
    const QFileDevice& log_;
    QElapsedTimer timer_;
    qint64 last_ = 0;
};

/// The console line for a run log that a failed write left incomplete: where it stops.
QString incompleteLogNotice(const QString& logPath, const QString& logShown) {
    files::TextEnd end;
    QString where = QStringLiteral("it cannot be read back");
    if (files::readTextEnd(logPath, end)) {
        where = QStringLiteral("it stops after %1 bytes (%2 whole lines)")
                    .arg(end.bytes)
                    .arg(end.wholeLines);
        if (end.wholeLines > 0)
            where += QStringLiteral(", the last whole line being \"%1\"")
                         .arg(QString::fromLocal8Bit(end.lastWholeLine));
    }
    return QStringLiteral("bom2eskd: the run log %1 is incomplete: a write to it failed; %2\n")
        .arg(logShown, where);
}

/// The application object of a run: it tells where the program lies (the installed
/// canvases), and with --pdf it is the GUI one that drawing the PDFs' texts needs. None is
/// made when the process already has one. The process's C locale stays as it was.
class RunApplication {
  public:
    explicit RunApplication(bool drawing) {
        if (drawing) {
            pdf_ = std::make_unique<render::PdfContext>();
            return;
        }
        if (QCoreApplication::instance())
            return;
        const char* current = std::setlocale(LC_ALL, nullptr);
        const std::string locale = current ? current : "C";
        core_ = std::make_unique<QCoreApplication>(argc_, argv_);
        std::setlocale(LC_ALL, locale.c_str());
    }

  private:
    int argc_ = 1;
    char program_[16] = "bom2eskd";
    char* argv_[2] = {program_, nullptr};
    std::unique_ptr<render::PdfContext> pdf_;
    std::unique_ptr<QCoreApplication> core_;
};

/// What the command line asks for.
struct CommandLine {
    enum class Action { Run, Help, Version, Fail };
    Action action = Action::Fail;
    RunOptions options;
};

/// Reads the arguments into run options; on a mistake prints what is wrong (Action::Fail).
CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption canvas(QStringLiteral("canvas"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption quiet(QStringLiteral("quiet"));
    const QCommandLineOption verbose(QStringLiteral("verbose"));
    const QCommandLineOption pdf(QStringLiteral("pdf"));
    const QCommandLineOption title(QStringLiteral("title"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption separateRows(QStringLiteral("separate-rows"));
    const QCommandLineOption standards(QStringLiteral("standards"), QString(),
                                       QStringLiteral("LIST"));
    const QCommandLineOption keepDnp(QStringLiteral("keep-dnp"));
    const QCommandLineOption number(QStringLiteral("number"), QString(), QStringLiteral("NUM"));
    const QCommandLineOption out(QStringLiteral("out"), QString(), QStringLiteral("DIR"));
    parser.addOptions({help, version, canvas, quiet, verbose, pdf, title, separateRows, standards,
                       keepDnp, number, out});

    CommandLine result;
    const QString usageHint =
        QString::fromLatin1(kUsageLine).trimmed() + QStringLiteral(" (bom2eskd --help for more)\n");
    if (!parser.parse(QStringList{QStringLiteral("bom2eskd")} + arguments)) {
        print(stderr, QStringLiteral("bom2eskd: %1\n").arg(parser.errorText()) + usageHint);
        return result;
    }
    if (parser.isSet(help) || parser.isSet(version)) {
        if (arguments.size() != 1) {
            print(stderr, QStringLiteral("bom2eskd: --help and --version stand alone\n"));
            return result;
        }
        result.action =
            parser.isSet(help) ? CommandLine::Action::Help : CommandLine::Action::Version;
        return result;
    }
    const QStringList positional = parser.positionalArguments();
    // An empty argument names no file either (it would put the log in /../out/).
    if (positional.size() != 1 || positional[0].isEmpty()) {
        print(stdout, QStringLiteral("ERROR: Not input file name\n") + usageHint);
        return result;
    }
    if (parser.isSet(quiet) && parser.isSet(verbose)) {
        print(stderr, QStringLiteral("bom2eskd: --quiet and --verbose exclude each other\n"));
        return result;
    }
    RunOptions& options = result.options;
    options.projectPath = positional[0];
    options.board = input::boardFormat(QFileInfo(options.projectPath).suffix()) != nullptr;
    if (!options.board && (parser.isSet(number) || parser.isSet(out))) {
        print(stderr, QStringLiteral("bom2eskd: --number and --out are for a KiCad netlist given "
                                     "alone (BOARD.xml or BOARD.net)\n"));
        return result;
    }
    options.keepDnp = parser.isSet(keepDnp);
    options.number = parser.value(number);
    options.outDir = parser.value(out);
    if ((parser.isSet(number) && options.number.isEmpty()) ||
        (parser.isSet(out) && options.outDir.isEmpty())) {
        print(stderr, QStringLiteral("bom2eskd: --number and --out need a value\n"));
        return result;
    }
    if (parser.isSet(canvas)) {
        const QString dir = parser.value(canvas);
        if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
            print(stderr, QStringLiteral("bom2eskd: --canvas: no folder \"%1\"\n")
                              .arg(QDir::toNativeSeparators(dir)));
            return result;
        }
        options.canvasDir = QDir(dir).absolutePath();
    }
    options.quiet = parser.isSet(quiet);
    options.verbose = parser.isSet(verbose);
    options.pdf = parser.isSet(pdf);
    options.separateRows = parser.isSet(separateRows);
    if (parser.isSet(standards)) {
        options.standardsSet = true;
        for (const QString& prefix : parser.value(standards).split(QLatin1Char(','))) {
            if (!prefix.trimmed().isEmpty())
                options.standardPrefixes << prefix.trimmed();
        }
    }
    if (parser.isSet(title)) {
        options.titlePath = parser.value(title);
        if (options.titlePath.isEmpty()) {
            print(stderr, QStringLiteral("bom2eskd: --title: no file name\n"));
            return result;
        }
    }
    result.action = CommandLine::Action::Run;
    return result;
}

/// The canvas folders tried in order without --canvas: ../canvas under the current folder
/// (set-ups made for earlier versions), then relative to the program's folder where the
/// canvases are installed: ../share/bom2eskd/canvas (an installation with bin/ beside
/// share/) and share/bom2eskd/canvas (the build tree, or a folder unpacked as it is).
QStringList canvasCandidates(const QString& programDir) {
    // Named as the run log has always named it, without cleaning.
    QStringList candidates{QDir::currentPath() + QStringLiteral("/../canvas")};
    if (!programDir.isEmpty()) {
        candidates << QDir::cleanPath(programDir + QStringLiteral("/../share/bom2eskd/canvas"))
                   << QDir::cleanPath(programDir + QStringLiteral("/share/bom2eskd/canvas"));
    }
    return candidates;
}

/// The canvas folder of the run: --canvas DIR, else the first candidate folder that exists,
/// else ../canvas with a word on the console that none was found.
QString chooseCanvasDir(const RunOptions& options) {
    if (!options.canvasDir.isEmpty())
        return options.canvasDir;
    const QString programDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    const QStringList candidates = canvasCandidates(programDir);
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    QStringList shown;
    for (const QString& candidate : candidates)
        shown << QDir::toNativeSeparators(QDir::cleanPath(candidate));
    print(stderr, QStringLiteral("bom2eskd: no canvas folder found (looked in %1); name one "
                                 "with --canvas DIR\n")
                      .arg(shown.join(QStringLiteral(", "))));
    return candidates.front();
}

/// What the stages of one run achieved.
struct StagesResult {
    /// The run got as far as the documents (false: it stopped early, nothing was written).
    bool reachedDocuments = false;
    /// Every document and list that should have been written was written whole, and the
    /// block hierarchy was expanded in full.
    bool complete = false;
    /// An interrupt stopped the run at a safe point before the outputs were put in place:
    /// none was replaced.
    bool interrupted = false;
    /// The outputs were being put in place: an interrupt arriving from then on waits until
    /// every one is.
    bool committing = false;
};

/// The places of one run, resolved once by the driver and handed down.
struct RunPaths {
    /// The project file as given.
    QString projectPath;
    /// Its folder, absolute: report paths are taken relative to it.
    QString projectDir;
    /// The output folder: out/ beside the project file's folder.
    files::OutputFolder out;
    /// The test fault hook (see files::CommitBatch).
    QString failingSuffix;
    /// The canvas folder.
    QString canvasDir;
    /// The title-block file: named by --title, or the project's own when it exists; empty
    /// when there is none.
    QString titlePath;
    /// The project file is a board's netlist given alone: a project of one block, whose decimal
    /// number is `number` (when empty: the one its netlist gives).
    bool board = false;
    QString number;
    /// Parts not to be fitted stay in the parts list.
    bool keepDnp = false;
    /// Test-only, from BOM2ESKD_RENAME_PAUSE: see files::CommitBatch::pauseBetweenRenames().
    int renamePause = 0;
};

/// The one entry of a board given alone.
input::ProjectEntry boardEntry(const RunPaths& paths) {
    input::ProjectEntry entry;
    entry.fileInfo = QFileInfo(paths.projectPath);
    entry.bomPath = entry.fileInfo.absoluteFilePath();
    entry.decimalNumber = paths.number;
    entry.format = input::boardFormat(entry.fileInfo.suffix());
    return entry;
}

/// What every reader is asked besides the bytes: the title-block file's field names (read
/// ahead quietly: the file is read into the log where it always is) and the dnp option.
input::ReadingOptions readingOptions(const RunPaths& paths) {
    input::ReadingOptions options;
    options.keepDnp = paths.keepDnp;
    if (!paths.titlePath.isEmpty()) {
        RunLog quiet;
        input::TitleBlockFile ahead;
        input::readTitleBlockFile(quiet, paths.titlePath, QStringList(), ahead);
        options.fieldNames = ahead.fieldNames;
    }
    return options;
}

/// The title block of a document of one block: the block's values, the designation ("Drawing
/// Number") with the document's code.
sheets::DocumentOptions documentOptions(const TitleBlockValues& block,
                                        const sheets::DocumentForm& form) {
    sheets::DocumentOptions options;
    options.fields.push_back(
        {QStringLiteral("Drawing Number"), block.decimalNumber + QString::fromUtf8(form.code)});
    for (const CaptionField& entry : captionFields()) {
        if (entry.field) {
            options.fields.push_back(
                {QString::fromUtf8(entry.field), block.value(QString::fromUtf8(entry.caption))});
        }
    }
    options.board = block.value(QString::fromUtf8("Плата"));
    return options;
}

/// How many threads the background work of a run has: the order of the purchased list, the
/// next document's layout, the syncs and the PDFs each go on beside the run's thread.
constexpr int kBackgroundThreads = 3;
/// How many jobs wait at most to be taken.
constexpr size_t kBackgroundQueue = 64;

/// The outputs of a run so far, by the name that reaches the file system, with the project
/// line each was made for: two outputs of one run must not have one name (a decimal number
/// listed twice, or "X" beside "XПЭ3", would replace one block's document by another's).
class OutputNames {
  public:
    /// Takes the name of an output of `entry`; false, with an error line naming both project
    /// lines, when an earlier output of the run has that name: this one is then not written.
    bool take(RunLog& log, const QString& path, const input::ProjectEntry& entry) {
        const auto earlier = owners_.constFind(platform::fileNameKey(path));
        if (earlier == owners_.constEnd()) {
            owners_.insert(platform::fileNameKey(path), &entry);
            return true;
        }
        log.error(QString::fromUtf8("Файл \"%1\" строки %2 файла проекта (%3) не записан: это "
                                    "имя уже у файла строки %4 (%5);")
                      .arg(path)
                      .arg(entry.line)
                      .arg(entry.toString())
                      .arg(earlier.value()->line)
                      .arg(earlier.value()->toString()));
        return false;
    }

  private:
    QHash<QString, const input::ProjectEntry*> owners_;
};

/// Runs the stages once the log is open.
StagesResult runStages(RunLog& log, const RunPaths& paths, bool pdf,
                       const PartsListOptions& partsList, const QStringList& standardPrefixes,
                       StageClock& clock) {
    // Everything that runs beside the run's thread goes through this worker; what a job
    // reads below lives until its result is taken.
    Worker background(kBackgroundThreads, kBackgroundQueue);
    // Every document is synced to disk and put in place at the end, together: the disk writes
    // the documents while the later ones are made, and until then every target is as it was.
    files::CommitBatch commits(&background, paths.failingSuffix);
    commits.pauseBetweenRenames(paths.renamePause);
    // The PDFs are drawn in the background while the run goes on with the next documents.
    std::unique_ptr<sheets::BackgroundPdfs> pdfs;
    if (pdf)
        pdfs = std::make_unique<sheets::BackgroundPdfs>(background);
    // What every document of the run is written with.
    const sheets::RunContext run{log, paths.out, paths.canvasDir, &commits, pdfs.get()};
    StagesResult result;
    // The safe points where an interrupt stops the run: between stages and documents, where
    // nothing is half done; the temporary files of the outputs made so far are removed as the
    // stages unwind, and every earlier output stays as it was.
    const auto interrupted = [&result] {
        result.interrupted = platform::interruption() != 0;
        return result.interrupted;
    };
    if (interrupted())
        return result;
    std::vector<input::ProjectEntry> entries;
    if (paths.board)
        entries.push_back(boardEntry(paths));
    else if (!input::readProjectFile(log, paths.projectPath, paths.projectDir, entries))
        return result;
    clock.stageDone("project");
    std::vector<BomDocument> documents;
    if (!input::readReports(log, entries, documents, readingOptions(paths)))
        return result;
    bool complete = true;
    for (size_t i = 0; i < documents.size(); ++i) {
        entries[i].decimalNumber = documents[i].decimalNumber;  // a board's, from its netlist
        complete = complete && documents[i].readWhole;
    }
    clock.stageDone("reading");
    if (interrupted())
        return result;
    if (entries.empty()) {
        log.error(QString::fromUtf8("В файле проекта нет ни одной допустимой записи;"));
        return result;
    }
    result.reachedDocuments = true;
    // The title blocks: from the project, then from the title-block file when there is one.
    std::vector<TitleBlockValues> titleBlocks = titleBlocksFromProject(documents);
    if (!paths.titlePath.isEmpty()) {
        QStringList blocks;
        for (const BomDocument& document : documents)
            blocks << document.decimalNumber;
        input::TitleBlockFile titleFile;
        complete = input::readTitleBlockFile(log, paths.titlePath, blocks, titleFile) && complete;
        input::applyTitleBlockFile(titleFile, titleBlocks);
    }
    // A schematic's own title block fills what is still empty.
    applyDocumentTitleBlocks(documents, titleBlocks);
    // The expanded list points into the documents' elements, which stay unchanged from here on.
    std::vector<ExpandedElement> expanded;
    const Expansion expansion = expandBlocks(log, documents, expanded);
    complete = expansion == Expansion::Whole && complete;
    clock.stageDone("expansion");
    if (interrupted())
        return result;
    // The one order of the purchased-items list (its sheet, its text lists and the similarity
    // check all take this list) needs nothing the blocks' documents do: it is made in the
    // background while they are written. The expanded list and the documents it points into
    // stay as they are until then.
    std::future<std::vector<Element>> ordered =
        background.enqueue([&expanded] { return orderPurchasedList(expanded); });
    // The layouts are pure: the next document's sheets are laid out in the background while
    // the run writes the current one (the parts lists of all blocks, then their specifications).
    const size_t blocks = documents.size();
    const auto productName = [&titleBlocks](size_t i) {
        return titleBlocks[i].value(QString::fromUtf8("Наименование"));
    };
    const auto specificationInputs = [&](size_t i) {
        SpecificationInputs inputs;
        inputs.productName = productName(i);
        inputs.board = titleBlocks[i].value(QString::fromUtf8("Плата"));
        inputs.sections.standardPrefixes = standardPrefixes;
        // The blocks a line may stand for, as the expansion takes them: all but the top-level
        // one, and not the block itself.
        for (size_t b = 1; b < blocks; ++b) {
            if (documents[b].decimalNumber != documents[i].decimalNumber)
                inputs.sections.blocks << documents[b].decimalNumber;
        }
        return inputs;
    };
    const auto layOutAhead = [&background, &documents, &productName, &partsList,
                              &specificationInputs, blocks](size_t k) {
        return background.enqueue([&documents, &productName, &partsList, &specificationInputs,
                                   blocks, k] {
            return k < blocks ? PartsListGenerator::layOut(documents[k], productName(k), partsList)
                              : SpecificationGenerator::layOut(documents[k - blocks],
                                                               specificationInputs(k - blocks));
        });
    };
    std::future<sheets::LaidOutSheets> next = layOutAhead(0);
    OutputNames names;
    for (size_t k = 0; k < 2 * blocks; ++k) {
        if (interrupted()) {
            // The background jobs read what the stages hold: they end first.
            if (next.valid())
                next.wait();
            ordered.wait();
            return result;
        }
        const sheets::LaidOutSheets laidOut = next.get();
        if (k + 1 < 2 * blocks)
            next = layOutAhead(k + 1);
        const size_t i = k % blocks;
        if (k < blocks) {
            // A block without elements gets no parts list: its name is not taken.
            PartsListGenerator generator(run, documents[i],
                                         documentOptions(titleBlocks[i], kPartsListLayout.form));
            if (!documents[i].elements.empty() && !names.take(log, generator.path(), entries[i]))
                complete = false;
            else
                complete = generator.run(laidOut) && complete;
        } else {
            SpecificationGenerator generator(
                run, documents[i], documentOptions(titleBlocks[i], kSpecificationLayout.form),
                specificationInputs(i));
            if (!names.take(log, generator.path(), entries[i]))
                complete = false;
            else
                complete = generator.run(laidOut) && complete;
        }
        if (k + 1 == blocks)
            clock.stageDone("parts-lists");
    }
    clock.stageDone("specifications");
    const std::vector<Element> purchased = ordered.get();
    expanded = std::vector<ExpandedElement>();  // its memory is not needed any more
    if (interrupted())
        return result;
    PurchasedListGenerator purchasedList(
        run, purchased, entries.front().decimalNumber,
        documentOptions(titleBlocks.front(), kPurchasedListLayout.form), productName(0));
    // A hierarchy too large to expand leaves the purchased-items list out (the expansion
    // logged why): the earlier list and its text lists stay as they were.
    if (expansion != Expansion::TooLarge) {
        const input::ProjectEntry& top = entries.front();
        if (names.take(log, purchasedList.sheetPath(), top))
            complete = purchasedList.writeSheet() && complete;
        else
            complete = false;
        clock.stageDone("purchased-sheet");
        if (names.take(log, purchasedList.textListPath(), top))
            complete = purchasedList.writeTextList() && complete;
        else
            complete = false;
        if (names.take(log, purchasedList.orderListPath(), top))
            complete = purchasedList.writeOrderList() && complete;
        else
            complete = false;
        clock.stageDone("purchased-text-lists");
    }
    checkSimilarity(log, purchased);
    clock.stageDone("similarity");
    if (pdfs) {
        complete = pdfs->finish(log) && complete;
        clock.stageDone("pdf");
    }
    // The last safe point: from here on the outputs are put in place, all of them.
    if (interrupted())
        return result;
    result.committing = true;
    for (const QString& target : commits.commitAll()) {
        log.cannotWrite(target);
        complete = false;
    }
    clock.stageDone("sync");
    result.complete = complete;
    return result;
}

/// Runs the program on a project; the exit status as runDriver() gives it.
int runProject(const RunOptions& options) {
    RunPaths paths;
    paths.projectPath = options.projectPath;
    paths.projectDir = QFileInfo(options.projectPath).absolutePath();
    paths.out.dir = paths.projectDir + QStringLiteral("/../out");
    paths.board = options.board;
    paths.number = options.number;
    paths.keepDnp = options.keepDnp;
    if (options.board) {
        // A board's documents go to --out DIR or eskd/ beside the netlist, made when missing.
        paths.out.dir = options.outDir.isEmpty() ? paths.projectDir + QStringLiteral("/eskd")
                                                 : QDir(options.outDir).absolutePath();
        QDir().mkpath(paths.out.dir);
    }
    paths.failingSuffix = options.failingSuffix;
    paths.renamePause = options.renamePause;
    const QString logPath = paths.out.path(QStringLiteral("Tavrin_utf8.log"));
    const QString logShown = QDir::toNativeSeparators(QDir::cleanPath(logPath));
    // One run at a time writes into an output folder: a second one would mix its log and
    // documents with the first's. Taken before anything there is touched, held to the end.
    platform::FolderLock outLock;
    const platform::FolderLock::Taking locking = outLock.take(paths.out.dir);
    if (locking == platform::FolderLock::Taking::Busy) {
        print(stderr, QStringLiteral("bom2eskd: another run is writing into %1; this run stops "
                                     "and changes nothing there\n")
                          .arg(QDir::toNativeSeparators(QDir::cleanPath(paths.out.dir))));
        return 1;
    }
    // What runs ended by a crash or a kill left: with the lock held, no other run's.
    const int stale = locking == platform::FolderLock::Taking::Taken
                          ? files::removeStaleTemporaries(paths.out.dir)
                          : 0;
    // The log is written to a temporary file and put in place at the end, so that the earlier
    // log stays until this one is whole. Only a regular file (or a link, which is replaced, not
    // followed) is replaced by it. Unbuffered: each line's write reaches the system at once, and
    // a failed one shows.
    const QFileInfo logPlace(logPath);
    QFile logFile;
    if (logPlace.isDir() || (logPlace.exists() && !logPlace.isSymLink() && !logPlace.isFile()) ||
        !files::openTemporary(logFile, paths.out.dir, QIODevice::Text)) {
        print(stdout, QStringLiteral("ERROR: Error creating log file;\n"));
        QString why;
        if (!QFileInfo(paths.out.dir).isDir())
            why = options.board ? QStringLiteral("the folder %1 does not exist")
                                      .arg(QDir::toNativeSeparators(QDir::cleanPath(paths.out.dir)))
                                : QStringLiteral(
                                      "the folder \"out\" beside the project file's folder must "
                                      "exist");
        else if (logPlace.isDir())
            why = QStringLiteral("a folder stands in its place");
        else if (logPlace.exists() && !logPlace.isSymLink() && !logPlace.isFile())
            why = QStringLiteral("something that is not a regular file stands in its place");
        else
            why = QStringLiteral("the folder %1 cannot be written (%2)")
                      .arg(QDir::toNativeSeparators(QDir::cleanPath(paths.out.dir)),
                           logFile.errorString());
        print(stderr,
              QStringLiteral("bom2eskd: cannot create the run log %1: %2\n").arg(logShown, why));
        return 1;
    }
    QTextStream logStream(&logFile);
    platform::setLogEncoding(logStream);

    paths.canvasDir = chooseCanvasDir(options);
    if (!options.titlePath.isEmpty()) {
        paths.titlePath = options.titlePath;
    } else {
        const QFileInfo project(options.projectPath);
        const QString own =
            project.path() + QLatin1Char('/') + project.completeBaseName() + QStringLiteral(".ini");
        if (QFileInfo::exists(own))
            paths.titlePath = own;
    }
    if (options.verbose)
        print(stdout, QStringLiteral("bom2eskd: canvases from %1\n")
                          .arg(QDir::toNativeSeparators(QDir::cleanPath(paths.canvasDir))));

    // Error lines (and with --verbose warning lines) reach the console as they are written.
    const bool verbose = options.verbose;
    RunLog log(&logStream, [verbose](RunLog::Severity severity, const QString& text) {
        if (severity == RunLog::Severity::Error || verbose)
            print(stderr, QStringLiteral("bom2eskd: ") + text + QLatin1Char('\n'));
    });
    StageClock clock(options.stageTimes, logFile);
    if (stale > 0)
        log.line(QString::fromUtf8("Удалены временные файлы, оставшиеся от прерванной работы: %1;")
                     .arg(stale));
    PartsListOptions partsList;
    partsList.mergeRanges = !options.separateRows;
    const QStringList standardPrefixes = options.standardsSet
                                             ? options.standardPrefixes
                                             : SpecificationSections::defaultStandardPrefixes();
    // A failure that no stage can go on from (memory exhausted, a thread that cannot be
    // started) ends the run as a failed one: its temporary files are removed as the stages
    // unwind, every earlier output stays as it was, and the log says why.
    StagesResult stages;
    try {
        stages = runStages(log, paths, options.pdf, partsList, standardPrefixes, clock);
    } catch (const std::bad_alloc&) {
        log.abandonPlaces();  // what would fill them has unwound
        log.error(QString::fromUtf8("Не хватает памяти; работа прервана;"));
    } catch (const std::exception& failure) {
        log.abandonPlaces();
        log.error(
            QString::fromUtf8("Работа прервана: %1;").arg(QString::fromLocal8Bit(failure.what())));
    }
    // The places a run that ended early kept in the log are given up before its last lines.
    log.abandonPlaces();
    // An interrupt that came before the outputs were being put in place replaced none of them;
    // one that came while they were waited until every one was.
    const int interrupt = platform::interruption();
    const bool interrupted = interrupt != 0 && !stages.committing;
    if (interrupted)
        log.error(QString::fromUtf8("Работа прервана сигналом %1; ни один документ не заменён, "
                                    "прежние остались как были;")
                      .arg(QLatin1String(platform::signalName(interrupt))));
    else if (interrupt != 0)
        log.line(QString::fromUtf8("Сигнал %1 пришёл, когда документы уже заменялись: замена "
                                   "доведена до конца;")
                     .arg(QLatin1String(platform::signalName(interrupt))));
    const bool reachedDocuments = stages.reachedDocuments && !interrupted;
    const bool failed = !stages.complete && !interrupted;
    logStream.flush();
    bool logWhole = log.healthy();
    // The log replaces the earlier one, also that of an interrupted run, which says that the
    // documents are still the earlier ones; synced first, so that it is whole on the disk
    // before the earlier one goes.
    if (!platform::syncFile(logFile))
        logWhole = false;
    logFile.close();
    logWhole = logWhole && logFile.error() == QFileDevice::NoError;
    if (logPlace.exists() && !logPlace.isSymLink())
        QFile::setPermissions(logFile.fileName(), logPlace.permissions());
    if (!platform::replaceFile(logFile.fileName(), logPath)) {
        QFile::remove(logFile.fileName());
        print(stderr, QStringLiteral("bom2eskd: the run log %1 could not be put in place; the "
                                     "earlier one stays\n")
                          .arg(logShown));
        return interrupted ? 128 + interrupt : 2;
    }

    if (!options.quiet) {
        const QString outDir = QDir::cleanPath(paths.out.dir);
        if (interrupted)
            print(stdout, QStringLiteral("bom2eskd: the run was interrupted (%1); no document "
                                         "was replaced\n")
                              .arg(QLatin1String(platform::signalName(interrupt))));
        else if (reachedDocuments)
            print(stdout, QStringLiteral("bom2eskd: documents in %1\n")
                              .arg(QDir::toNativeSeparators(outDir)));
        else
            print(stdout,
                  QStringLiteral("bom2eskd: the run stopped early; no documents were written\n"));
        print(stdout, QStringLiteral("bom2eskd: run log %1: %2 error line(s), %3 warning line(s)\n")
                          .arg(logShown)
                          .arg(log.errorLines())
                          .arg(log.warningLines()));
    }
    if (failed)
        print(stderr, QStringLiteral("bom2eskd: the run ended with errors: documents are missing "
                                     "or incomplete; see %1\n")
                          .arg(logShown));
    if (!logWhole)
        print(stderr, incompleteLogNotice(logPath, logShown));
    // As a shell reports a program ended by the signal: 128 + its number (130 for SIGINT, 143
    // for SIGTERM).
    if (interrupted)
        return 128 + interrupt;
    return failed || !logWhole ? 2 : 0;
}

}  // namespace

int runDriver(const QStringList& arguments) {
    CommandLine commandLine = parseCommandLine(arguments);
    // The environment is read here once, like the command line.
    commandLine.options.failingSuffix = qEnvironmentVariable("BOM2ESKD_FAIL_WRITE");
    commandLine.options.stageTimes = qEnvironmentVariableIsSet("BOM2ESKD_STAGE_TIMES");
    commandLine.options.renamePause = qEnvironmentVariableIntValue("BOM2ESKD_RENAME_PAUSE");
    switch (commandLine.action) {
        case CommandLine::Action::Help:
            print(stdout, QString::fromLatin1(kUsageLine) + QString::fromUtf8(kHelp));
            return 0;
        case CommandLine::Action::Version:
            print(stdout, QStringLiteral("bom2eskd " BOM2ESKD_VERSION "\n"));
            return 0;
        case CommandLine::Action::Fail:
            return 1;
        case CommandLine::Action::Run:
            break;
    }
    const RunApplication application(commandLine.options.pdf);
    return runProject(commandLine.options);
}

}  // namespace bom2eskd
