#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

/// The fuzz targets: each takes the bytes of one input, runs one piece of the program on it
/// and checks what must hold for any input. The libFuzzer drivers and the corpus replay of
/// the test suite call the same functions.
namespace fuzz {

/// One fuzz target: its name (also the name of its corpus folder) and its entry function,
/// which returns false when a property of the code under test did not hold.
struct Target {
    const char* name;
    bool (*run)(const QByteArray& input);
};

/// Every fuzz target, in a fixed order.
const std::vector<Target>& targets();

/// The target of that name, or null.
const Target* findTarget(const QString& name);

/// Project-file lines through input::ProjectEntry::parse.
bool projectLines(const QByteArray& input);
/// Report lines through the quoted-line reader; the first byte picks the separator ("pcad" or
/// "ad").
bool reportLines(const QByteArray& input);
/// A KiCad netlist of either syntax through the netlist reader and the format's reader.
bool kicadNetlist(const QByteArray& input);
/// The canvas copy with sheet detection; the first byte gives the number of sheet blocks,
/// the second picks the canvas name, the rest is the canvas.
bool canvasCopy(const QByteArray& input);
/// The sheet reader and both its renderers, the preview page and the PDF.
bool previewReader(const QByteArray& input);
/// A whole run of the program: the input is the project file followed by up to four
/// reports, separated by lines "%%%%"; the project file names them "./r1.bom" to "./r4.bom".
bool wholeRun(const QByteArray& input);

/// The same whole run with "--pdf": a PDF beside every document written.
bool wholeRunPdf(const QByteArray& input);
/// A title-block file through its reader, its values applied to the title block of a canvas
/// and its stand-ins.
bool titleBlockFile(const QByteArray& input);

/// The line that separates the project file and the reports in an input of wholeRun().
extern const char kSectionSeparator[];

}  // namespace fuzz
