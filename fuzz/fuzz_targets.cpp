#include "fuzz_targets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>

#include "base/cp1251_codec.h"
#include "base/files.h"
#include "base/platform.h"
#include "base/run_log.h"
#include "cli/driver.h"
#include "fuzz_workspace.h"
#include "input/kicad_netlist.h"
#include "input/project_file.h"
#include "input/quoted_lines.h"
#include "input/title_block_file.h"
#include "model/element.h"
#include "model/text_pool.h"
#include "model/title_block.h"
#include "pcad/canvas_fields.h"
#include "pcad/canvas_template.h"
#include "pcad/document_parts.h"
#include "pcad/records.h"
#include "pcad/schematic_reader.h"
#include "render/html_preview.h"
#include "render/sheet_pdf.h"
#include "sheets/document_writer.h"

using namespace bom2eskd;

namespace fuzz {

const char kSectionSeparator[] = "\n%%%%\n";

namespace {

/// The run log of one input, kept in memory.
class MemoryLog {
  public:
    MemoryLog() : stream_(&text_), log_(&stream_) {}
    MemoryLog(const MemoryLog&) = delete;
    MemoryLog& operator=(const MemoryLog&) = delete;

    /// Everything logged so far.
    const QString& text() {
        stream_.flush();
        return text_;
    }
    /// The log to hand to the code under test.
    operator RunLog&() { return log_; }

  private:
    QString text_;
    QTextStream stream_;
    RunLog log_;
};

/// Whether everything logged after `from` consists of lines that report an error.
bool onlyErrorsSince(MemoryLog& log, int from) {
    const QString added = log.text().mid(from);
    return !added.isEmpty() && added.startsWith(QLatin1String("ERROR: "));
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char* const kCanvasNames[] = {"per_canvas.sch", "sp_canvas.sch", "vp_canvas.sch"};
/// The field separators of the report formats ("pcad", "ad").
const char kSeparators[] = {'@', '\t'};

}  // namespace

bool projectLines(const QByteArray& input) {
    MemoryLog log;
    const QString projectDir = QStringLiteral("/p/do");
    files::LineReader reader(input);
    QByteArray bytes;
    while (reader.next(bytes)) {
        const QString line = windows1251()->toUnicode(bytes);
        const int logged = log.text().size();
        input::ProjectEntry entry;
        if (!entry.parse(log, projectDir, line)) {
            if (!onlyErrorsSince(log, logged))
                return false;
            continue;
        }
        if (log.text().size() != logged || !entry.format || entry.decimalNumber.isEmpty() ||
            entry.fileInfo.suffix() != QLatin1String("bom") ||
            !entry.bomPath.startsWith(projectDir + QLatin1Char('/')) ||
            !entry.toString().endsWith(QStringLiteral(" = ") + entry.decimalNumber))
            return false;
    }
    return true;
}

bool reportLines(const QByteArray& input) {
    if (input.isEmpty())
        return true;
    MemoryLog log;
    const QChar separator = QLatin1Char(kSeparators[static_cast<uchar>(input[0]) % 2]);
    const QString decimalNumber = QString::fromUtf8("АБВГ.468151.031");
    const QByteArray lines = input.mid(1);
    files::LineReader reader(lines);
    QByteArray bytes;
    while (reader.next(bytes)) {
        const int logged = log.text().size();
        const Element element =
            input::readQuotedLine(windows1251()->toUnicode(bytes), separator, decimalNumber, log);
        const bool logs = log.text().size() != logged;
        if (logs && !onlyErrorsSince(log, logged))
            return false;
        if (element.status != ElementStatus::Accepted && element.status != ElementStatus::Excluded)
            return false;
        if (element.decimalNumber != decimalNumber)
            return false;
        for (const QString* text :
             {&element.refLetters, &element.name, &element.explanation, &element.supplyDocument}) {
            if (text->contains(QLatin1Char('"')) || text->contains(QLatin1Char('\n')))
                return false;
        }
        // A record read without a message is kept only with designator letters.
        if (!logs && element.status == ElementStatus::Accepted && element.refLetters.isEmpty())
            return false;
        if (element.toLogText().isEmpty() || element.toListText().isEmpty())
            return false;
    }
    return true;
}

bool kicadNetlist(const QByteArray& input) {
    input::Netlist netlist;
    input::NetlistError error;
    const bool parsed = input::readNetlist(input, netlist, error);
    // A refusal says where: a place inside the file (or just after its last line).
    if (!parsed && (error.line < 1 || error.column < 1 || error.message.isEmpty() ||
                    error.line > input.count('\n') + 1))
        return false;
    MemoryLog log;
    const QString path = QStringLiteral("board.xml");
    const QString decimalNumber = QString::fromUtf8("АБВГ.468711.001");
    TextPool texts;
    std::vector<Element> elements;
    input::ReportReading reading(log, path, decimalNumber, texts, elements);
    input::readKicadNetlist(input, reading);
    // The reader refuses exactly what the netlist reader refuses, with one error line first.
    const bool refused = log.text().startsWith(QString::fromUtf8("ERROR: Файл \"board.xml\""));
    if (parsed == refused || (refused && (reading.whole() || !elements.empty())))
        return false;
    // Every element is one annotated component of the block, its texts all Windows-1251.
    const uchar* const bytes = windows1251BytesOfCharacters();
    for (const Element& element : elements) {
        if (element.quantity != 1 || element.decimalNumber != decimalNumber ||
            element.refLetters.isEmpty() || element.status != ElementStatus::Accepted)
            return false;
        for (const QString* text : {&element.name, &element.supplyDocument, &element.note}) {
            for (const QChar c : *text) {
                if (bytes && c.unicode() >= 0x80 && bytes[c.unicode()] == 0)
                    return false;
            }
        }
    }
    return elements.size() <= netlist.components.size();
}

/// Whether two readings of a file hold the same sheets, line for line and text for text.
bool sameSheets(const pcad::Schematic& a, const pcad::Schematic& b) {
    const auto sameLine = [](const pcad::Line& p, const pcad::Line& q) {
        return p.x1 == q.x1 && p.y1 == q.y1 && p.x2 == q.x2 && p.y2 == q.y2 && p.width == q.width;
    };
    const auto sameText = [](const pcad::Text& p, const pcad::Text& q) {
        return p.x == q.x && p.y == q.y && p.text == q.text && p.field == q.field &&
               p.style == q.style && p.height == q.height && p.justify == q.justify &&
               p.rotation == q.rotation && p.flipped == q.flipped;
    };
    const auto sameSheet = [&](const pcad::Sheet& p, const pcad::Sheet& q) {
        return p.name == q.name && p.number == q.number && p.pageSize == q.pageSize &&
               p.hasPrintRegion == q.hasPrintRegion && p.regionX1 == q.regionX1 &&
               p.regionY1 == q.regionY1 && p.regionX2 == q.regionX2 && p.regionY2 == q.regionY2 &&
               std::equal(p.lines.begin(), p.lines.end(), q.lines.begin(), q.lines.end(),
                          sameLine) &&
               std::equal(p.texts.begin(), p.texts.end(), q.texts.begin(), q.texts.end(), sameText);
    };
    return a.fileName == b.fileName && a.millimetresPerUnit == b.millimetresPerUnit &&
           a.workspaceWidth == b.workspaceWidth && a.workspaceHeight == b.workspaceHeight &&
           std::equal(a.sheets.begin(), a.sheets.end(), b.sheets.begin(), b.sheets.end(),
                      sameSheet);
}

bool canvasCopy(const QByteArray& input) {
    if (input.size() < 2)
        return true;
    platform::initialise();
    MemoryLog log;
    const Workspace& workspace = Workspace::instance();
    const int sheetCount = static_cast<uchar>(input[0]) % 25;
    const QString canvasName = QLatin1String(kCanvasNames[static_cast<uchar>(input[1]) % 3]);
    const QByteArray canvas = input.mid(2);
    if (!writeBytes(workspace.folder("canvas") + QLatin1Char('/') + canvasName, canvas))
        return false;
    const QString outputPath = workspace.folder("out") + QStringLiteral("/document.sch");
    QFile::remove(outputPath);

    const sheets::DocumentTarget target{canvasName, outputPath, " файл;",
                                        QString::fromUtf8("Перечень элементов")};
    sheets::LaidOutSheets laidOut;
    QList<QByteArray> blocks;
    for (int k = 0; k < sheetCount; ++k) {
        QByteArray block;
        pcad::appendTextRecord(block, 10, 20 + k, QString::fromUtf8("Блок листа %1").arg(k));
        pcad::appendTextRecord(block, 10, 30, QString::fromUtf8("Плата ?КОД ПЛАТЫ ПЕЧАТНОЙ?"));
        pcad::appendLineRecord(block, 10, 21.5 + k, 200, 21.5 + k);
        laidOut.sheets.append(block);
        blocks.append(QByteArray(block).replace("\n", "\r\n"));
    }
    const bool written =
        sheets::writeDocument({log, {}, workspace.folder("canvas")}, target, laidOut);

    const QByteArray output = readBytes(outputPath);
    // A canvas that is no whole sheet file makes no document, and the log says so.
    if (pcad::checkCanvas(canvas).kind != pcad::CanvasFault::None)
        return !written && output.isEmpty() && log.text().contains(QLatin1String("ERROR: "));
    if (canvas.isEmpty() != output.isEmpty() || (!output.isEmpty() && !output.endsWith("\r\n")))
        return false;
    // The block of sheet k follows the k-th marker line, as long as there are both.
    int markerLines = 0;
    files::LineReader reader(output);
    QByteArray line;
    while (reader.next(line)) {
        if (line.contains("fieldSetRef"))
            ++markerLines;
    }
    const int placed = qMin(sheetCount, markerLines);
    // Sheets left out are logged and leave the document incomplete.
    const bool leftOut = placed < sheetCount;
    if (leftOut == written || leftOut != log.text().contains(QLatin1String("ERROR: ")))
        return false;
    int from = 0;
    for (int k = 0; k < placed; ++k) {
        const int at = output.indexOf(blocks[k], from);
        if (at < 0)
            return false;
        from = at + blocks[k].size();
    }
    // The PDF side reads the sheets of such a document from its parts (or the file whole, when
    // it is not made as that expects): they are the sheets of the file, or both fail.
    const pcad::DocumentParts parts{canvas, laidOut.sheets, QString::fromUtf8("АБВГ.758712.001")};
    const QByteArray document = pcad::assembleDocument(parts).document;
    pcad::SchematicReader sheetReader;
    pcad::Schematic fromParts, whole;
    QString partsError, wholeError;
    const bool readFromParts = pcad::readDocument(sheetReader, parts, document, fromParts,
                                                  partsError) != pcad::DocumentReading::Failed;
    return readFromParts == pcad::readSchematic(document, whole, wholeError) &&
           partsError == wholeError && sameSheets(fromParts, whole);
}

bool previewReader(const QByteArray& input) {
    pcad::Schematic schematic;
    QString error;
    if (!pcad::readSchematic(input, schematic, error))
        return !error.isEmpty();
    if (render::writeHtmlPreview(schematic, QStringLiteral("fuzz.sch")).isEmpty())
        return false;
    // The PDF renderer draws the same sheets: a PDF for any sheet, an error without one.
    static const render::PdfContext pdfContext;
    QByteArray pdf;
    const bool printed =
        render::writePdf(schematic, render::PdfInfo{QStringLiteral("fuzz"), QString()}, pdf, error);
    return schematic.sheets.empty() ? !printed && !error.isEmpty()
                                    : printed && pdf.startsWith("%PDF-");
}

namespace {

/// Runs the program on the project of a whole-run input (see wholeRun()) with `options`
/// before the project file; false when the run's end does not hold.
bool runProject(const QByteArray& input, const QStringList& options) {
    platform::initialise();
    const Workspace& workspace = Workspace::instance();
    workspace.empty("project");
    workspace.empty("out");
    const QString project = workspace.folder("project");
    QList<QByteArray> sections;
    int from = 0;
    while (sections.size() < 5) {
        const int at = input.indexOf(kSectionSeparator, from);
        if (at < 0 || sections.size() == 4) {
            sections.append(input.mid(from));
            break;
        }
        sections.append(input.mid(from, at - from));
        from = at + static_cast<int>(sizeof(kSectionSeparator)) - 1;
    }
    const QString projectPath = project + QStringLiteral("/project.do");
    if (!writeBytes(projectPath, sections[0]))
        return false;
    for (int i = 1; i < sections.size(); ++i) {
        if (!writeBytes(project + QStringLiteral("/r%1.bom").arg(i), sections[i]))
            return false;
    }

    const int status = runDriver(
        options + QStringList{QStringLiteral("--canvas"), workspace.folder("canvas"), projectPath});
    const QByteArray log = readBytes(workspace.folder("out") + QStringLiteral("/Tavrin_utf8.log"));
    return (status == 0 || status == 2) && log.endsWith('\n');
}

}  // namespace

bool wholeRun(const QByteArray& input) {
    return runProject(input, {});
}

bool wholeRunPdf(const QByteArray& input) {
    if (!runProject(input, {QStringLiteral("--pdf")}))
        return false;
    // Nothing fails on the way to the disk here: every document has its PDF, and nothing else
    // is left beside them (no temporary file).
    const QDir out(Workspace::instance().folder("out"));
    for (const QString& name : out.entryList(QDir::Files)) {
        const QFileInfo file(out.filePath(name));
        const QString suffix = file.suffix();
        if (suffix == QLatin1String("sch")) {
            const QString pdf =
                file.path() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".pdf");
            if (!readBytes(pdf).startsWith("%PDF-"))
                return false;
        } else if (suffix != QLatin1String("pdf") && suffix != QLatin1String("txt") &&
                   suffix != QLatin1String("log") && suffix != QLatin1String("lock")) {
            return false;
        }
    }
    return true;
}

bool titleBlockFile(const QByteArray& input) {
    platform::initialise();
    const Workspace& workspace = Workspace::instance();
    const QString path = workspace.folder("project") + QStringLiteral("/title.ini");
    if (!writeBytes(path, input))
        return false;
    MemoryLog log;
    const QStringList blocks = {QString::fromUtf8("АБВГ.100000.001"),
                                QString::fromUtf8("АБВГ.200000.002")};
    input::TitleBlockFile file;
    if (!input::readTitleBlockFile(log, path, blocks, file))
        return false;
    // Only what the file may give is taken: known captions, known blocks, known roles; each
    // value on one line, without the blanks around it; a warning for each double quote.
    int quoted = 0;
    const auto takenValue = [&](const std::pair<const QString, QString>& given) {
        if (given.second.contains(QLatin1Char('"')))
            ++quoted;
        return isTitleBlockCaption(given.first) && !given.second.contains(QLatin1Char('\n')) &&
               given.second == given.second.trimmed();
    };
    for (const auto& given : file.everyBlock) {
        if (!takenValue(given))
            return false;
    }
    for (const auto& block : file.byBlock) {
        if (!blocks.contains(block.first))
            return false;
        for (const auto& given : block.second) {
            if (!takenValue(given))
                return false;
        }
    }
    for (const auto& name : file.fieldNames) {
        if (!input::fieldRoleKeys().contains(name.first))
            return false;
    }
    if (log.text().count(QString::fromUtf8("содержит двойную кавычку")) < quoted)
        return false;
    // The values in the title block of a canvas: its fieldDefs hold them as given (as far as
    // Windows-1251 has their characters), the canvas stays a whole sheet file, and no stand-in
    // of a field given a value is left.
    std::vector<TitleBlockValues> titleBlocks(blocks.size());
    for (int b = 0; b < blocks.size(); ++b)
        titleBlocks[b].decimalNumber = blocks[b];
    input::applyTitleBlockFile(file, titleBlocks);
    static const QByteArray canvas = [] {
        QByteArray bytes;
        files::readTextFile(QStringLiteral(BOM2ESKD_SOURCE_DIR "/canvas/per_canvas.sch"), bytes);
        return bytes;
    }();
    std::vector<pcad::FieldValue> fields;
    for (const CaptionField& entry : captionFields()) {
        if (entry.field) {
            fields.push_back({QString::fromUtf8(entry.field),
                              titleBlocks[1].value(QString::fromUtf8(entry.caption))});
        }
    }
    QByteArray titled = pcad::setFieldValues(canvas, fields);
    titled = pcad::fillFieldStandIns(titled, fields);
    if (pcad::checkCanvas(titled).kind != pcad::CanvasFault::None)
        return false;
    const std::vector<pcad::FieldValue> shown = pcad::fieldDefs(titled);
    for (const pcad::FieldValue& field : fields) {
        const QString value = windows1251()->toUnicode(windows1251()->fromUnicode(field.value));
        const auto def = std::find_if(shown.begin(), shown.end(), [&](const pcad::FieldValue& s) {
            return s.name.compare(field.name, Qt::CaseInsensitive) == 0;
        });
        if (def == shown.end() || (!value.isEmpty() && def->value != value))
            return false;
        const QByteArray standIn =
            windows1251()->fromUnicode(QLatin1Char('?') + field.name + QLatin1Char('?'));
        if (!value.isEmpty() && !value.contains(QLatin1Char('?')) && titled.contains(standIn))
            return false;
    }
    return true;
}

const std::vector<Target>& targets() {
    static const std::vector<Target> all = {
        {"project_line", projectLines},    {"report_line", reportLines},
        {"kicad_netlist", kicadNetlist},   {"canvas_copy", canvasCopy},
        {"preview_reader", previewReader}, {"whole_run", wholeRun},
        {"whole_run_pdf", wholeRunPdf},    {"title_block_file", titleBlockFile},
    };
    return all;
}

const Target* findTarget(const QString& name) {
    for (const Target& target : targets()) {
        if (name == QLatin1String(target.name))
            return &target;
    }
    return nullptr;
}

}  // namespace fuzz
