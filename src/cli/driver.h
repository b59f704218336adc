#pragma once

#include <QString>
#include <QStringList>

namespace bom2eskd {

/// What one run does, read from the command line by the driver and handed down from there.
/// One field per option.
struct RunOptions {
    /// The project file: the one argument that is no option.
    QString projectPath;
    /// --canvas DIR as an absolute path; empty: the canvas folder is looked up.
    QString canvasDir;
    /// --quiet: the console gets nothing but errors.
    bool quiet = false;
    /// --verbose: the console also gets every warning line as it is written.
    bool verbose = false;
    /// Test-only fault injection, from the environment variable BOM2ESKD_FAIL_WRITE: the
    /// commit of every output whose path ends with it fails (see files::CommitBatch).
    QString failingSuffix;
    /// Test-only, from the environment variable BOM2ESKD_RENAME_PAUSE: so many milliseconds
    /// pass after each output is put in place at the end of the run (see
    /// files::CommitBatch::pauseBetweenRenames()).
    int renamePause = 0;
    /// Measuring aid, from the environment variable BOM2ESKD_STAGE_TIMES: each stage's wall
    /// time is printed to standard error.
    bool stageTimes = false;
    /// --pdf: a PDF beside every document.
    bool pdf = false;
    /// --title FILE: the title-block file; empty: PROJECT.ini beside the project file, when
    /// there is one.
    QString titlePath;
    /// --separate-rows: every report line its own row in the parts lists (no merged ranges).
    bool separateRows = false;
    /// --standards LIST: the beginnings of the supply documents that are standards, in the
    /// order of their kinds (see SpecificationSections); unset: the default list.
    bool standardsSet = false;
    QStringList standardPrefixes;
    /// The project file is a KiCad netlist (BOARD.xml or BOARD.net): a project of one block.
    bool board = false;
    /// --number NUMBER: the board's decimal number; empty: from its title block's comment 1.
    QString number;
    /// --out DIR: the board's output folder; empty: "eskd" beside the netlist.
    QString outDir;
    /// --keep-dnp: parts not to be fitted stay in the parts list, marked "Не устанавливать".
    bool keepDnp = false;
};

/// Runs the program on its decoded arguments (without the program name) and returns the
/// exit status: 0 all documents written, 1 wrong arguments, no run log or another run writing
/// into the output folder, 2 a document missing or incomplete, 128 + the signal's number (130
/// SIGINT, 143 SIGTERM) interrupted, no document replaced. Makes the run's application object
/// unless the process has one.
int runDriver(const QStringList& arguments);

}  // namespace bom2eskd
