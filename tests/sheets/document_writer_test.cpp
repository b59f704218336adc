/*
 * Pins down the exact bytes of schematic records, of whole documents made from a canvas, and the
 * log lines written on the way. The record tests call the pcad functions directly, or reach them
 * through a SheetCursor. The document tests go through a fixture that puts a canvas into a project
 * folder, has sheets::writeDocument merge sheet blocks into it and reads the output back. Expected
 * documents and messages are spelled out in full, so a change of one space, line end or message
 * ending fails a test.
 */
#include "sheets/document_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include "base/run_log.h"
#include "documents/parts_list_generator.h"
#include "documents/purchased_list_generator.h"
#include "documents/specification_generator.h"
#include "pcad/records.h"
#include "project_folder.h"
#include "sheets/sheet_cursor.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

// ---------------------------------------------------------------------------------------
// Record formats

struct TextCase {
    int x;
    int y;
    const char* text;
    // Selects the text style: true gives GostB-18, false GostB-12.
    bool large;
    // Held as UTF-8 like the source text and converted to Windows-1251 before the comparison,
    // because the record functions produce that encoding.
    const char* record;
};

TEST(SchematicRecords, TextRecords) {
    const TextCase cases[] = {
        {52, 270, "Конденсаторы", false,
         "(text (pt 52 270) \"Конденсаторы\" (textStyleRef \"GostB-12\"))\n"},
        {117, 10, "АБВГ.468332.001", true,
         "(text (pt 117 10) \"АБВГ.468332.001\" (textStyleRef \"GostB-18\"))\n"},
        {110, 262, "", false, "(text (pt 110 262) \"\" (textStyleRef \"GostB-12\"))\n"},
        {199, 7, "12", false, "(text (pt 199 7) \"12\" (textStyleRef \"GostB-12\"))\n"},
    };
    for (const TextCase& c : cases) {
        QByteArray block;
        // None of these texts holds a double quote, and the call must return false for each of
        // them, the empty text included.
        EXPECT_FALSE(pcad::appendTextRecord(block, c.x, c.y, QString::fromUtf8(c.text), c.large));
        EXPECT_EQ(block, cp1251(QString::fromUtf8(c.record))) << c.record;
    }
}

struct EscapeCase {
    // The text as a user would enter it, before any escaping.
    const char* text;
    const char* record;
    const char* warning;  // nullptr: none
};

TEST(SchematicRecords, TextsKeepBackslashesAndQuotesEscapedAndNameQuotesInTheLog) {
    const EscapeCase cases[] = {
        {"ОЖО.467.180 ТУ\\2",
         "(text (pt 110 262) \"ОЖО.467.180 ТУ\\\\2\" (textStyleRef \"GostB-12\"))\n", nullptr},
        {"Резистор \"Р1-12\"",
         "(text (pt 110 262) \"Резистор \\\"Р1-12\\\"\" (textStyleRef \"GostB-12\"))\n",
         "WARNING : Текст \"Резистор \"Р1-12\"\" содержит двойную кавычку; в документ она "
         "записана как \\\", но прочтёт ли P-CAD её так, не проверено; замените её на « »;"},
        {"\\\"", "(text (pt 110 262) \"\\\\\\\"\" (textStyleRef \"GostB-12\"))\n",
         "WARNING : Текст \"\\\"\" содержит двойную кавычку; в документ она записана как \\\", "
         "но прочтёт ли P-CAD её так, не проверено; замените её на « »;"},
    };
    for (const EscapeCase& c : cases) {
        // The sheet machinery gathers the warnings; the document's writer logs them first
        // (here, before the canvas it cannot find).
        sheets::SheetCursor sheet(sheets::SheetRows{262, 8, 1, 1, 1},
                                  sheets::TitleBlockPlaces{0, 0, 0, 0, 0, 0, 0, 0, 0}, {});
        QByteArray block;
        // The call passes only the x of 110. The y of 262 in the expected records is the cursor's,
        // whose SheetRows starts with that number.
        sheet.text(block, 110, QString::fromUtf8(c.text));
        EXPECT_EQ(block, cp1251(QString::fromUtf8(c.record))) << c.text;
        LogCapture log;
        // The canvas folder given below does not exist, so writing stops at the canvas. The log
        // then holds just the sheet's warnings and one error, which keeps the expected list short.
        const sheets::DocumentTarget nowhere{QStringLiteral("per_canvas.sch"),
                                             QStringLiteral("/nowhere/doc.sch"), " файл;",
                                             QString()};
        EXPECT_FALSE(
            sheets::writeDocument({log, {}, QStringLiteral("/nowhere")}, nowhere, sheet.laidOut()));
        QStringList expected;
        if (c.warning)
            expected << QString::fromUtf8(c.warning);
        // Added after the warning because the order is checked too: warnings come out even when
        // the document itself cannot be written.
        expected << QString::fromUtf8("ERROR: Не могу открыть \"per_canvas.sch\" файл");
        EXPECT_EQ(log.lines(), expected) << c.text;
    }
}

// The x values are whole numbers while y is a double, since lines may lie a fraction of a
// millimetre off a row.
struct LineCase {
    int x1;
    double y1;
    int x2;
    double y2;
    const char* record;
};

TEST(SchematicRecords, LineRecordsPrintYInShortestForm) {
    const LineCase cases[] = {
        {50, 270 - 0.3, 77, 270 - 0.3, "(line (pt 50 269.7) (pt 77 269.7) )\n"},
        {50, 100 - 0.3, 72, 100 - 0.3, "(line (pt 50 99.7) (pt 72 99.7) )\n"},
        {10, 105, 20, 105.0, "(line (pt 10 105) (pt 20 105) )\n"},
        {1, 0.25, 2, 1234567, "(line (pt 1 0.25) (pt 2 1.23457e+06) )\n"},
        {1, 0.00001, 2, 38 - 0.3, "(line (pt 1 1e-05) (pt 2 37.7) )\n"},
    };
    for (const LineCase& c : cases) {
        QByteArray block;
        pcad::appendLineRecord(block, c.x1, c.y1, c.x2, c.y2);
        // Line records hold ASCII only, so the expected bytes need no conversion to Windows-1251.
        EXPECT_EQ(block, QByteArray(c.record)) << c.record;
    }
}

// ---------------------------------------------------------------------------------------
// The canvas copy

/// The target of a document of the form `form` at `path`.
sheets::DocumentTarget target(const sheets::DocumentForm& form, const QString& path) {
    return {QString::fromUtf8(form.canvasName), path, form.cannotCreateEnding,
            QString::fromUtf8(form.title)};
}

/// A laid-out document of these sheets, without warnings.
sheets::LaidOutSheets laidOut(const QByteArrayList& sheets) {
    // With the warning list empty, the logs expected below contain only what the writer itself
    // reports.
    return {sheets, {}};
}

// GoogleTest builds a new fixture for each test, so log and folder are not shared between tests.
// Within one test they are: a loop over cases overwrites the same canvas and output, and log_
// keeps growing. Tests that compare the log case by case therefore pass a LogCapture of their own
// to run().
class SchematicEmitterTest : public ::testing::Test {
  protected:
    /// Writes the canvas, writes the sheets with it and returns the output's bytes.
    /// `whole`: whether the document is expected to be written whole.
    QByteArray copyCanvas(const QByteArray& canvas, const QByteArrayList& sheets,
                          bool whole = true) {
        writeFile(folder_.canvas(QStringLiteral("per_canvas.sch")), canvas);
        // The result is compared with `whole` instead of being required to be true, because an
        // incomplete document is still written, and its bytes are returned for checking as well.
        EXPECT_EQ(sheets::writeDocument(run(log_), target(kPartsListLayout.form, output()),
                                        laidOut(sheets)),
                  whole);
        return readFile(output());
    }
    /// A run that logs into `log`, with the folder's canvases and outputs.
    sheets::RunContext run(RunLog& log) const {
        return {log, folder_.outputs(), folder_.canvasDir()};
    }
    // The same path on every call, so a second write replaces the first. The file name must stay
    // equal to the one given to CommitBatch in the failed-write test.
    QString output() const { return folder_.out() + QStringLiteral("/doc.sch"); }
    /// Names of the files in the output folder.
    QStringList outFiles() const {
        // Directories are listed along with files, so a stray folder would show up too, and the
        // test that puts a directory in the output's place can find it here.
        return QDir(folder_.out()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    LogCapture log_;
    ProjectFolder folder_;
};

// `canvas` may mix line ends, while `expected` has CR LF at each line end, including a last line
// that had none.
struct CopyCase {
    const char* what;
    QByteArray canvas;
    int sheets;
    QByteArray expected;
};

/// Sheet blocks "B1\n", "B2\n", ...
QByteArrayList blocks(int count) {
    QByteArrayList result;
    // Numbering from 1 shows in the output which sheet went to which marker line. The blocks end
    // in a bare LF, which the writer has to turn into CR LF; a count of 0 gives an empty list.
    for (int i = 1; i <= count; ++i)
        result << "B" + QByteArray::number(i) + "\n";
    return result;
}

// Each line containing the marker takes the next block, placed after the whole line. With three
// marker lines and two blocks the third line is copied with nothing after it. With one marker line
// and two blocks, B2 has no place unless the marker lies in a sheet form that can be copied, and
// here it is dropped.
TEST_F(SchematicEmitterTest, CopiesCanvasWithBlocksAfterMarkerLines) {
    const CopyCase cases[] = {
        {"no sheets: an exact copy with CR LF", "a\nfieldSetRef\nb\n", 0,
         "a\r\nfieldSetRef\r\nb\r\n"},
        {"CR LF not doubled", "a\r\nfieldSetRef\r\nb\r\n", 1, "a\r\nfieldSetRef\r\nB1\r\nb\r\n"},
        {"last line without line end", "a\r\nfieldSetRef", 1, "a\r\nfieldSetRef\r\nB1\r\n"},
        {"bytes copied unchanged, a lone CR kept", "\xC0\xFF\rx\n(fieldSetRef)\n", 1,
         "\xC0\xFF\rx\r\n(fieldSetRef)\r\nB1\r\n"},
        {"as many markers as blocks", "s1 fieldSetRef\ns2 fieldSetRef\nend", 2,
         "s1 fieldSetRef\r\nB1\r\ns2 fieldSetRef\r\nB2\r\nend\r\n"},
        {"more markers than blocks", "fieldSetRef 1\nfieldSetRef 2\nfieldSetRef 3\n", 2,
         "fieldSetRef 1\r\nB1\r\nfieldSetRef 2\r\nB2\r\nfieldSetRef 3\r\n"},
        {"a line with two markers takes one block", "fieldSetRef fieldSetRef\nfieldSetRef\n", 2,
         "fieldSetRef fieldSetRef\r\nB1\r\nfieldSetRef\r\nB2\r\n"},
        {"marker search is case-sensitive", "fieldsetref\nfieldSetRef\n", 1,
         "fieldsetref\r\nfieldSetRef\r\nB1\r\n"},
        {"marker outside any sheet form: surplus dropped", "head\nfieldSetRef\nend\n", 2,
         "head\r\nfieldSetRef\r\nB1\r\nend\r\n"},
        {"sheet form closed above the marker: surplus dropped",
         "(sheet \"A\" (sheetNum 1))\nfieldSetRef\n", 2,
         "(sheet \"A\" (sheetNum 1))\r\nfieldSetRef\r\nB1\r\n"},
    };
    for (const CopyCase& c : cases) {
        // A sheet left out for want of a marker line leaves the document incomplete.
        const bool allPlaced =
            c.sheets == 0 || c.expected.contains("B" + QByteArray::number(c.sheets) + "\r\n");
        // Blocks are placed in order, so finding the last one in the expected bytes means that all
        // were placed. With two sheets and only B1 expected, allPlaced is false and the writer
        // must return false.
        EXPECT_EQ(copyCanvas(c.canvas, blocks(c.sheets), allPlaced), c.expected) << c.what;
    }
}

TEST_F(SchematicEmitterTest, ACanvasThatIsNoWholeSheetFileIsNotCopied) {
    // Copied as they stood, these made an empty document, or one that stops inside a record;
    // the earlier document stays instead.
    const struct {
        const char* what;
        QByteArray canvas;
        // The part of the error that differs between the cases. Its line numbers count from 1: the
        // surplus ")" is on the third line of its canvas, and an unclosed list or string is named
        // by the line where it starts.
        const char* reason;
    } cases[] = {
        {"empty", "", "он пуст"},
        {"neither a sheet form nor a marker line", "a\nb\n",
         "в нём нет ни листа (sheet), ни строки с \"fieldSetRef\""},
        {"a ')' that closes no list", "(sheetNum 1)\n(fieldSetRef)\n)\n",
         "лишняя \")\" в строке 3"},
        {"a sheet form never closed", "(sheet \"A\"\n(fieldSetRef)\n",
         "запись \"(\" из строки 1 не закрыта (файл оборван?)"},
        {"a string never closed", "(sheet \"A\n(fieldSetRef)\n)\n",
         "строка в кавычках из строки 1 не закрыта (файл оборван?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // Written anew for each case, so that the comparison below shows this case left the
        // earlier document alone.
        writeFile(output(), "earlier\r\n");
        writeFile(folder_.canvas(QStringLiteral("per_canvas.sch")), c.canvas);
        EXPECT_FALSE(sheets::writeDocument(run(log), target(kPartsListLayout.form, output()),
                                           laidOut(blocks(2))));
        // The error is the sole line: a canvas refused for its contents gets no opening, creating
        // or closing messages.
        EXPECT_EQ(log.lines(),
                  QStringList({QString::fromUtf8("ERROR: Канва \"per_canvas.sch\" не целая: %1; "
                                                 "документ \"%2\" не записан;")
                                   .arg(QString::fromUtf8(c.reason), output())}));
        EXPECT_EQ(readFile(output()), QByteArray("earlier\r\n"));
        EXPECT_EQ(outFiles(), QStringList({QStringLiteral("doc.sch")}));
    }
}

TEST_F(SchematicEmitterTest, MakesMissingSheetsFromTheLastSheetForm) {
    // Copies take their number as sheet number, sheet order number and name; an escaped
    // quote does not end a string, so the "(" after it does not count.
    const QByteArray canvas =
        "(schematicDesign \"D\"\n"
        "  (sheet \"Sheet1\" (sheetNum 1)\n"
        "    (fieldSetRef \"F\")\n"
        "  )\n"
        "  (sheet \"Page two\"\n"
        "    (sheetNum 2)\n"
        "    (attr \"note\" \"((\")\n"
        "    (fieldSetRef \"F\")\n"
        "    (text \"a \\\"(\\\" b\\\\\")\n"
        "    (sheetOrderNum 2)\n"
        "  )\n"
        ")\n";
    // Four blocks meet two marker lines, so B1 and B2 fill the existing sheets and B3 and B4 each
    // get a copy of the second form. "Page two" becomes "Sheet3" and "Sheet4", and both numbers
    // inside follow. The copies stand before the ")" that closes the design, which keeps them part
    // of it. The quoted "((" must not be counted, or the end of the form would be missed.
    const QByteArray expected =
        "(schematicDesign \"D\"\r\n"
        "  (sheet \"Sheet1\" (sheetNum 1)\r\n"
        "    (fieldSetRef \"F\")\r\n"
        "B1\r\n"
        "  )\r\n"
        "  (sheet \"Page two\"\r\n"
        "    (sheetNum 2)\r\n"
        "    (attr \"note\" \"((\")\r\n"
        "    (fieldSetRef \"F\")\r\n"
        "B2\r\n"
        "    (text \"a \\\"(\\\" b\\\\\")\r\n"
        "    (sheetOrderNum 2)\r\n"
        "  )\r\n"
        "  (sheet \"Sheet3\"\r\n"
        "    (sheetNum 3)\r\n"
        "    (attr \"note\" \"((\")\r\n"
        "    (fieldSetRef \"F\")\r\n"
        "B3\r\n"
        "    (text \"a \\\"(\\\" b\\\\\")\r\n"
        "    (sheetOrderNum 3)\r\n"
        "  )\r\n"
        "  (sheet \"Sheet4\"\r\n"
        "    (sheetNum 4)\r\n"
        "    (attr \"note\" \"((\")\r\n"
        "    (fieldSetRef \"F\")\r\n"
        "B4\r\n"
        "    (text \"a \\\"(\\\" b\\\\\")\r\n"
        "    (sheetOrderNum 4)\r\n"
        "  )\r\n"
        ")\r\n";
    EXPECT_EQ(copyCanvas(canvas, blocks(4)), expected);
}

TEST_F(SchematicEmitterTest, SheetFormWithoutSheetNumberCountsFromTheMarkerLines) {
    // A TAB after "(sheet", the form closing on the marker line, text after it copied too.
    const QByteArray canvas =
        "(sheet\t\"A\" (x \")\")\n"
        "  (fieldSetRef \"F\"))  ; end\n"
        "tail\n";
    // The form has no sheetNum to continue from. One marker line stands for one sheet, so the
    // copies are named Sheet2 and Sheet3. The quoted ")" does not close the form, and each block
    // follows the complete line, behind the closing parenthesis and the "; end" text. The line
    // "tail" stays last.
    const QByteArray expected =
        "(sheet\t\"A\" (x \")\")\r\n"
        "  (fieldSetRef \"F\"))  ; end\r\n"
        "B1\r\n"
        "(sheet\t\"Sheet2\" (x \")\")\r\n"
        "  (fieldSetRef \"F\"))  ; end\r\n"
        "B2\r\n"
        "(sheet\t\"Sheet3\" (x \")\")\r\n"
        "  (fieldSetRef \"F\"))  ; end\r\n"
        "B3\r\n"
        "tail\r\n";
    EXPECT_EQ(copyCanvas(canvas, blocks(3)), expected);
}

// Joins the real record functions to the writer: the Cyrillic bytes must pass through unconverted
// a second time, and the LF that ends each record must become CR LF inside a block as well.
TEST_F(SchematicEmitterTest, SheetBlocksAreWrittenInWindows1251WithCrLf) {
    QByteArray block;
    pcad::appendTextRecord(block, 52, 270, QString::fromUtf8("Конденсаторы"));
    pcad::appendLineRecord(block, 50, 269.7, 77, 269.7);
    const QByteArray expected = "fieldSetRef\r\n(text (pt 52 270) \"" +
                                cp1251(QString::fromUtf8("Конденсаторы")) +
                                "\" (textStyleRef \"GostB-12\"))\r\n"
                                "(line (pt 50 269.7) (pt 77 269.7) )\r\n";
    EXPECT_EQ(copyCanvas("fieldSetRef\n", {block}), expected);
}

TEST_F(SchematicEmitterTest, LogsOpeningCreatingAndClosing) {
    copyCanvas("fieldSetRef\n", blocks(1));
    const QString canvasPath = folder_.loggedCanvasPath(QStringLiteral("per_canvas.sch"));
    // The messages nest: the canvas is opened first and closed last, around the creating and
    // closing of the output.
    EXPECT_EQ(log_.lines(), QStringList({
                                QString::fromUtf8("Открываем \"%1\" файл;").arg(canvasPath),
                                QString::fromUtf8("Создаём \"%1\" файл").arg(output()),
                                QString::fromUtf8("Закрываем \"%1\" файл").arg(output()),
                                QString::fromUtf8("Закрываем \"%1\" файл").arg(canvasPath),
                            }));
}

TEST_F(SchematicEmitterTest, ReplacesAnEarlierOutputWithoutLeavingTemporaryFiles) {
    // Longer than the new document on purpose: overwriting the file in place without truncating it
    // would leave a tail of the old text.
    writeFile(output(), "old contents that are longer than the new ones\r\n");
    EXPECT_EQ(copyCanvas("fieldSetRef\n", blocks(1)), QByteArray("fieldSetRef\r\nB1\r\n"));
    EXPECT_EQ(outFiles(), QStringList({QStringLiteral("doc.sch")}));
}

struct CanvasMessages {
    // A reference to the form inside the layout, not a copy, so the tests use the very values the
    // generators' layouts hold.
    const sheets::DocumentForm& form;
    const char* canvasName;
    const char* cannotOpen;
    const char* cannotCreateEnding;
};

// The names and messages are repeated as literals, since taking them from the forms would compare
// the forms with themselves. The endings differ: the parts list's has no semicolon, the other two
// have one.
const CanvasMessages kCanvasMessages[] = {
    {kPartsListLayout.form, "per_canvas.sch", "ERROR: Не могу открыть \"per_canvas.sch\" файл",
     " файл"},
    {kSpecificationLayout.form, "sp_canvas.sch", "ERROR: Не могу открыть \"sp_canvas.sch\" файл",
     " файл;"},
    {kPurchasedListLayout.form, "vp_canvas.sch", "ERROR: Не могу открыть \"vp_canvas.sch\" файл",
     " файл;"},
};

// Unlike copyCanvas, nothing here writes a canvas first. The missing file must be noticed before
// any output is created, so the output folder stays empty.
TEST_F(SchematicEmitterTest, MissingCanvasIsLoggedAndCreatesNoOutput) {
    for (const CanvasMessages& c : kCanvasMessages) {
        LogCapture log;
        EXPECT_EQ(QString::fromUtf8(c.form.canvasName), QString::fromUtf8(c.canvasName));
        EXPECT_FALSE(sheets::writeDocument(run(log), target(c.form, output()), laidOut({"B1\n"})));
        EXPECT_EQ(log.lines(), QStringList({QString::fromUtf8(c.cannotOpen)}));
        EXPECT_TRUE(outFiles().isEmpty());
    }
}

TEST_F(SchematicEmitterTest, OutputThatCannotBeCreatedIsLoggedPerDocument) {
    const QString directoryOutput = folder_.out() + QStringLiteral("/taken.sch");
    // Without this directory the first path would be an ordinary file that can be created, and the
    // test would prove nothing; hence ASSERT.
    ASSERT_TRUE(QDir().mkpath(directoryOutput));
    // The parent folder is not made here, and the writer must report that instead of making it.
    const QString missingFolderOutput = folder_.out() + QStringLiteral("/missing/doc.sch");
    for (const CanvasMessages& c : kCanvasMessages) {
        const QString name = QString::fromUtf8(c.canvasName);
        writeFile(folder_.canvas(name), "fieldSetRef\n");
        for (const QString& path : {directoryOutput, missingFolderOutput}) {
            LogCapture log;
            EXPECT_FALSE(sheets::writeDocument(run(log), target(c.form, path), laidOut({"B1\n"})));
            // The canvas was opened by then, so its opening line precedes the error. No closing
            // line follows when the output could not be created.
            EXPECT_EQ(
                log.lines(),
                QStringList({
                    QString::fromUtf8("Открываем \"%1\" файл;").arg(folder_.loggedCanvasPath(name)),
                    QString::fromUtf8("ERROR: Не могу создать \"") + path + QLatin1Char('"') +
                        QString::fromUtf8(c.cannotCreateEnding),
                }));
        }
    }
    // The directory in the way must survive all the attempts, and no "missing" folder may appear
    // beside it.
    EXPECT_TRUE(QFileInfo(directoryOutput).isDir());
    EXPECT_EQ(outFiles(), QStringList({QStringLiteral("taken.sch")}));
}

TEST_F(SchematicEmitterTest, FailedWriteKeepsTheEarlierFileAndIsLogged) {
    const QByteArray earlier = "earlier\r\ncontents\r\n";
    writeFile(output(), earlier);
    writeFile(folder_.canvas(QStringLiteral("per_canvas.sch")), "fieldSetRef\n");
    // The test fault hook: the commit of doc.sch fails after its bytes were written.
    files::CommitBatch commits(nullptr, QStringLiteral("doc.sch"));
    sheets::RunContext failing = run(log_);
    // run() leaves this member alone, so the batch is attached here. It is held by pointer and has
    // to outlive the writeDocument call.
    failing.commits = &commits;
    EXPECT_FALSE(
        sheets::writeDocument(failing, target(kPartsListLayout.form, output()), laidOut({"B1\n"})));

    EXPECT_EQ(readFile(output()), earlier);
    EXPECT_EQ(outFiles(), QStringList({QStringLiteral("doc.sch")}));
    const QString canvasPath = folder_.loggedCanvasPath(QStringLiteral("per_canvas.sch"));
    // The failure is reported between creating and closing, and both closing lines still follow
    // it, unlike after a failed creation.
    EXPECT_EQ(log_.lines(),
              QStringList({
                  QString::fromUtf8("Открываем \"%1\" файл;").arg(canvasPath),
                  QString::fromUtf8("Создаём \"%1\" файл").arg(output()),
                  QString::fromUtf8("ERROR: Не могу записать \"%1\" файл;").arg(output()),
                  QString::fromUtf8("Закрываем \"%1\" файл").arg(output()),
                  QString::fromUtf8("Закрываем \"%1\" файл").arg(canvasPath),
              }));
}

}  // namespace
