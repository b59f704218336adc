/*
 * Tests the specification generator at two levels. The run tests write a small canvas into a
 * temporary folder, run the whole generator and compare the output file's bytes and the log lines.
 * The sheet tests skip the files: they lay elements out in memory through the fixture, turn each
 * sheet text into records of x, y and text, and compare these with literal rows. Expected
 * coordinates therefore follow from the row grid: rows stand 8 apart from y 262 down, to 46 on the
 * first sheet and to 38 on later ones, so an added or removed row shifts everything below it.
 */
#include "documents/specification_generator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/run_log.h"
#include "sheets/text_fit.h"
#include "specification_fixture.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

/// A project folder beside "out/", and a working folder beside "canvas/".
class SpecificationRunTest : public ::testing::Test {
  protected:
    // ASSERT ends the set-up at the first failure, since the folders are built on the root's path.
    // "work" and "project" stay empty but have to exist: the canvas and output paths go through
    // them with "..", and on POSIX systems such a path resolves only if the folder before ".." is
    // there. The canvas folder is not made here, so a test that does not call writeCanvas has no
    // canvas to read.
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir().mkpath(root_.path() + QStringLiteral("/work")));
        ASSERT_TRUE(QDir().mkpath(root_.path() + QStringLiteral("/project")));
        ASSERT_TRUE(QDir().mkpath(root_.path() + QStringLiteral("/out")));
    }

    /// Writes a canvas of `sheets` sheets, each a line with "fieldSetRef" between two others.
    void writeCanvas(int sheets) {
        // The line ends are CRLF and the indents exact, because the tests search the output for
        // these bytes, for example "  (sheet\r\n" to count its sheets. The generator puts its
        // texts right after the "fieldSetRef" line of a sheet, so that line marks the place of
        // insertion.
        QByteArray canvas = "(schematicDesign\r\n";
        for (int i = 0; i < sheets; ++i)
            canvas += "  (sheet\r\n    (fieldSetRef \"(Default)\")\r\n  )\r\n";
        canvas += ")\r\n";
        writeFile(root_.path() + QStringLiteral("/canvas/sp_canvas.sch"), canvas);
    }
    QString projectDir() const { return root_.path() + QStringLiteral("/project"); }
    /// The canvas folder as a run from work/ finds it.
    QString canvasDir() const { return root_.path() + QStringLiteral("/work/../canvas"); }
    /// The output folder as a run names it.
    files::OutputFolder outputs() const { return {projectDir() + QStringLiteral("/../out")}; }
    // Spells the path with "/../out/" just as outputs() does, not in its shortest form: one test
    // compares it as text with the generator's own outputPath(), where two spellings of one folder
    // would differ.
    QString outputPath() const {
        return projectDir() + QStringLiteral("/../out/") + QString::fromUtf8(testBlock()) +
               QStringLiteral(".sch");
    }
    /// Runs the generator on the elements and returns the run log's lines.
    QStringList run(const std::vector<Element>& elements) {
        // Each call takes a fresh log, so the returned lines belong to this run alone and the
        // section opening stands at index 0. The local `run` hides the method of the same name
        // within this body.
        LogCapture log;
        const sheets::RunContext run{log, outputs(), canvasDir()};
        SpecificationGenerator generator(run, document(elements));
        // Kept in the fixture because the method already returns the log; a test has to read it
        // before it calls run() again.
        written_ = generator.run();
        return log.lines();
    }
    /// What the last run of the generator returned.
    bool written_ = false;

    // Google Test makes a new fixture object for each test, and QTemporaryDir removes its folder
    // when destroyed, so no canvas or output file passes from one test to another.
    QTemporaryDir root_;
};

/// The section opening of the specification's run log.
const QStringList& sectionOpening() {
    // Built once, at the first call, and returned by reference, which stays valid because the list
    // is static. Tests compare it with log.mid(0, 6): two empty lines, two rules of 73 signs, the
    // title and "START {". A change in the number of lines here has to go into those calls and
    // into the indexes 6 and 7 of the missing canvas test.
    static const QStringList lines = {
        QString(),
        QString(73, QLatin1Char('#')),
        QString::fromUtf8(
            "###                   Генерация спецификации                          ###"),
        QString(73, QLatin1Char('#')),
        QString(),
        QStringLiteral("START {"),
    };
    return lines;
}

// Eighty elements with the same number 5 give forty designator rows "C5, C5,", which cannot be
// shortened to a range. Nine rows fit on the first sheet and 29 on the second, and two are left
// for a third. The canvas offers four sheets, so one is left over.
TEST_F(SpecificationRunTest, WritesTheSheetsIntoTheCanvasAndLogsTheSection) {
    // Designators for three sheets.
    writeCanvas(4);
    const QStringList log =
        run(parts(part().letters("C").name("К10-17"), std::vector<quint32>(80, 5)));
    // Six opening lines and the closing one are the least a complete section has; the check also
    // keeps log.last() from being called on an empty list.
    ASSERT_GE(log.size(), 7);
    EXPECT_EQ(log.mid(0, 6), sectionOpening());
    EXPECT_EQ(log.last(), QStringLiteral("} END "));
    EXPECT_TRUE(written_);

    const QByteArray output = readFile(outputPath());
    // The second sheet opens with position 2 and the kind word again, because the entry goes on
    // there. Expecting these records directly behind the "fieldSetRef" line checks the place of
    // insertion as well as the texts. The Cyrillic text is converted to Windows-1251, the encoding
    // of the output file, before the bytes are compared.
    const QByteArray afterSecondSheet =
        "    (fieldSetRef \"(Default)\")\r\n"
        "(text (pt 35 262) \"2\" (textStyleRef \"GostB-12\"))\r\n"
        "(text (pt 113 262) \"" +
        cp1251(QString::fromUtf8("Конденсатор")) + "\" (textStyleRef \"GostB-12\"))\r\n";
    EXPECT_TRUE(output.contains(afterSecondSheet));
    // The first designator row stands at y 110 on sheet 1, beside the entry's first row.
    EXPECT_TRUE(output.contains("(text (pt 185 110) \"C5, C5,\" (textStyleRef \"GostB-12\"))\r\n"));
    // The canvas's fourth sheet, which the document does not use, is left out.
    EXPECT_EQ(output.count("  (sheet\r\n"), 3);
    // Inserting the texts must keep the canvas's own lines: one "fieldSetRef" for each sheet that
    // is left.
    EXPECT_EQ(output.count("(fieldSetRef "), 3);
    // The end of the last text, then the brackets that close the sheet and the design: leaving out
    // the fourth sheet must not take the closing bracket of the whole canvas with it.
    EXPECT_TRUE(output.endsWith("))\r\n  )\r\n)\r\n"));
}

TEST_F(SpecificationRunTest, BlockWithoutElementsGetsOneSheetUnderItsDecimalNumber) {
    // This generator lays out before writeCanvas is called, so the sheet count and the output path
    // are had without a canvas. Its log is not looked at; the log compared below comes from a
    // second generator inside run().
    LogCapture unused;
    const sheets::RunContext quiet{unused, outputs(), canvasDir()};
    SpecificationGenerator generator(quiet, document({}));
    EXPECT_EQ(generator.outputPath(), outputPath());
    generator.layOutSheets();
    ASSERT_EQ(generator.sheets().size(), 1);

    writeCanvas(2);
    const QStringList log = run({});
    EXPECT_EQ(log.mid(0, 6), sectionOpening());
    EXPECT_EQ(log.last(), QStringLiteral("} END "));
    const QByteArray output = readFile(outputPath());
    // The documents but the parts list, which such a block does not get; the board.
    EXPECT_TRUE(output.contains(cp1251(QString::fromUtf8("АБВГ.468000.001Э3"))));
    // The two checks do not overlap: in "АБВГ.468000.001ПЭ3" a letter stands between the number
    // and "Э3", so the check for the circuit diagram above cannot be met by a parts list.
    EXPECT_FALSE(output.contains(cp1251(QString::fromUtf8("ПЭ3"))));
    EXPECT_TRUE(output.contains(cp1251(QString::fromUtf8("Сборочные единицы"))));
    EXPECT_FALSE(output.contains(cp1251(QString::fromUtf8("Прочие изделия"))));
    // A document of one sheet leaves "Лист" empty.
    EXPECT_FALSE(output.contains("(pt 177.5 22.5)"));
}

// writeCanvas is not called, so opening "sp_canvas.sch" fails. The failure must still close the
// section in the log: six opening lines, one error and "} END " make eight. The run reports false
// and leaves no file at the output path.
TEST_F(SpecificationRunTest, MissingCanvasLeavesNoOutputAndEndsTheSection) {
    const QStringList log = run(parts(part().letters("C").name("К10-17"), {1}));
    ASSERT_EQ(log.size(), 8);
    EXPECT_EQ(log.mid(0, 6), sectionOpening());
    EXPECT_EQ(log[6], QString::fromUtf8("ERROR: Не могу открыть \"sp_canvas.sch\" файл"));
    EXPECT_EQ(log[7], QStringLiteral("} END "));
    EXPECT_FALSE(written_);
    EXPECT_FALSE(QFile::exists(outputPath()));
}

// ---------------------------------------------------------------------------------------
// The sheets laid out

using Records = std::vector<std::string>;

/// Element lists joined with others.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    // `a` is a copy, so the caller's list stays as it was; the rows of `b` follow in their own
    // order.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// The texts of all sheets in `column` (x), in order.
std::vector<std::string> allOf(const std::vector<std::string>& sheets, int x) {
    // column() returns "y text"; cutting after the first blank drops the y and keeps the blanks
    // inside the text. What is left tells the print order across sheets, but no longer where a
    // text stands. Only texts at exactly this x count, so a name at 113 is found and a supply
    // document at 114 is not.
    std::vector<std::string> result;
    for (const std::string& sheet : sheets) {
        for (const std::string& record : column(sheet, x))
            result.push_back(record.substr(record.find(' ') + 1));
    }
    return result;
}

/// The position numbers of all sheets, in order (a long one stands left of the column's x).
std::vector<int> positions(const std::vector<std::string>& sheets) {
    std::vector<int> result;
    for (const std::string& sheet : sheets) {
        for (const SheetRecord& r : parseRecords(QString::fromStdString(sheet))) {
            // A range instead of one x, since a one-digit number stands at 35 and longer ones
            // further left. Text at 35.5 lies in the range but is not taken for a position. Text
            // that is no number would come out of toInt() as 0 and so show up in the comparison.
            // An entry continued on another sheet counts again there.
            if (r.isText && r.x >= 32 && r.x < 40 && r.x != 35.5)
                result.push_back(r.text.toInt());
        }
    }
    return result;
}

/// Designators of one test block: the project's other blocks.
const char* kPowerModule = "АБВГ.436234.012";
// Sorts after the power module's number (436234 before 467444), which the tests of block lines
// rely on: the power module gets position 2 and this one 3, whatever their order in the input.
const char* kProcessorModule = "АБВГ.467444.020";

// The numbers come in as 3, 1, 2 and are printed as the range C1...C3 with quantity 3, so the
// entry is sorted before its designators are joined. One free row follows each entry: the board's
// texts end at y 174, 166 stays empty and the next title stands at 158. Rows of documents carry no
// position and no quantity; numbering starts with the board. The block fits on one sheet, so there
// is no sheet number record at the end.
TEST(SpecificationSheetsTest, DocumentsBoardAndEntriesOfASmallBlock) {
    // The documents with their designations, the board's data, the board as position 1, then
    // the elements: one sheet.
    const std::vector<std::string> sheets =
        layOut(parts(part().letters("C").name("К10-17"), {3, 1, 2}));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(records(sheets[0]), (Records{
                                      "130 262 Документация",
                                      "line 130 261.7 158.91 261.7",
                                      "23 246 *",
                                      "185 246 * ДЭ, А5",
                                      "54 246 АБВГ.468000.001СБ",
                                      "113 246 Сборочный чертёж",
                                      "54 230 АБВГ.468000.001Э3",
                                      "113 230 Схема электрическая",
                                      "113 222 принципиальная",
                                      "54 206 АБВГ.468000.001ПЭ3",
                                      "113 206 Перечень элементов",
                                      "23 190 *",
                                      "54 190 ?КОД ПЛАТЫ ПЕЧАТНОЙ?",
                                      "113 190 Плата печатная.",
                                      "113 182 Данные фотошаблона,",
                                      "113 174 трафарета, лудящей пасты",
                                      "185 190 * ДЭ, А5",
                                      "130 158 Сборочные единицы",
                                      "line 130 157.7 171.26 157.7",
                                      "23 142 *",
                                      "35 142 1",
                                      "54 142 ?КОД ПЛАТЫ ПЕЧАТНОЙ?",
                                      "113 142 Плата печатная",
                                      "175 142 1",
                                      "185 142 * ДЭ, А5",
                                      "130 126 Прочие изделия",
                                      "line 130 125.7 163.47 125.7",
                                      "35 110 2",
                                      "175 110 3",
                                      "113 110 Конденсатор",
                                      "113 102 К10-17",
                                      "114 94 ТУ",
                                      "185 110 C1...C3",
                                  }));
}

TEST(SpecificationSheetsTest, BoardDesignationIsPrintedAsGiven) {
    // The given designation replaces the placeholder in both places where the board is listed:
    // among the documents at y 190 and as an assembly unit at y 142.
    SpecificationInputs inputs;
    inputs.board = QString::fromUtf8("АБВГ.758726.001");
    const std::vector<std::string> sheets =
        layOut(parts(part().letters("C").name("К10-17"), {1}), inputs);
    // at() throws if no sheet was laid out, so the test fails cleanly without a size check before
    // it.
    EXPECT_EQ(column(sheets.at(0), 54), (Records{
                                            "246 АБВГ.468000.001СБ",
                                            "230 АБВГ.468000.001Э3",
                                            "206 АБВГ.468000.001ПЭ3",
                                            "190 АБВГ.758726.001",
                                            "142 АБВГ.758726.001",
                                        }));
}

// With the parts list gone, its row and the free row after it disappear, so what follows moves up
// by 16: the board from 190 to 206 among the documents, and from 142 to 158 among the assembly
// units. The board keeps position 1 even though nothing else is numbered.
TEST(SpecificationSheetsTest, BlockWithoutElementsListsNoPartsList) {
    const std::vector<std::string> sheets = layOut({});
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(column(sheets[0], 54), (Records{
                                         "246 АБВГ.468000.001СБ",
                                         "230 АБВГ.468000.001Э3",
                                         "206 ?КОД ПЛАТЫ ПЕЧАТНОЙ?",
                                         "158 ?КОД ПЛАТЫ ПЕЧАТНОЙ?",
                                     }));
    EXPECT_EQ(column(sheets[0], 35), Records{"158 1"});
}

TEST(SpecificationSheetsTest, QuantityIsTheSumOfTheLines) {
    // `what` is printed with a failed check to tell the cases apart. `notes` holds the designator
    // rows without their y, as allNotes() returns them; it is empty where the element has no
    // printable designator.
    struct Case {
        const char* what;
        std::vector<Element> elements;
        const char* quantity;
        std::vector<std::string> notes;
    };
    // A line with a quantity above 1 stands for that many designators counted up from its own: R2
    // with quantity 3 covers R2, R3 and R4, so together with R1 it prints as R1...R4. C1 and C5
    // with quantity 2 each cover C1, C2 and C5, C6; the gap keeps them in two rows, while the
    // quantity is still the sum, 4.
    const Case cases[] = {
        {"four screws on one line", {part().ref("COMPO3").name("Винт").quantity(4)}, "4", {}},
        {"a resistor line of quantity 4",
         {part().ref("R1").name("Р1-12").quantity(4)},
         "4",
         {"R1...R4"}},
        {"lines of 1 and 3",
         {part().ref("R1").name("Р1-12"), part().ref("R2").name("Р1-12").quantity(3)},
         "4",
         {"R1...R4"}},
        {"two copies of a module on one line",
         {part().ref("A1").name("Модуль").supply(kPowerModule).quantity(2)},
         "2",
         {"A1, A2"}},
        {"a gap between the lines",
         {part().ref("C1").name("К10").quantity(2), part().ref("C5").name("К10").quantity(2)},
         "4",
         {"C1, C2,", "C5, C6"}},
    };
    // The power module is passed as a block of the project in every case, but matters only where
    // the supply document is its number.
    for (const Case& c : cases) {
        const std::vector<std::string> sheets =
            layOut(c.elements, withBlocks({QString::fromUtf8(kPowerModule)}));
        ASSERT_EQ(sheets.size(), 1u) << c.what;
        // The board's 1 first, then the entry's.
        const Records quantities = column(sheets[0], 175);
        // Exactly two values are required before the second is read: the board's, then that of the
        // one entry. This also shows that the lines of a case were merged into one entry.
        ASSERT_EQ(quantities.size(), 2u) << c.what;
        EXPECT_EQ(quantities[1].substr(quantities[1].find(' ') + 1), c.quantity) << c.what;
        EXPECT_EQ(allNotes(sheets), c.notes) << c.what;
    }
}

// An element whose supply document is one of the project's blocks goes into the assembly units,
// with that number in the designation column. The two lines A1 and A2 become one entry of quantity
// 2. A4 names a number that is not in the list and so goes to the other items, although it looks
// just the same.
TEST(SpecificationSheetsTest, BlockLinesAreAssemblyUnitsAfterTheBoard) {
    const std::vector<std::string> sheets =
        layOut({part().ref("A3").name("Модуль процессорный").supply(kProcessorModule),
                part().ref("C1").name("К10-17"),
                part().ref("A1").name("Модуль питания").supply(kPowerModule),
                part().ref("A2").name("Модуль питания").supply(kPowerModule),
                // Not a block of the project: an other item.
                part().ref("A4").name("Модуль индикации").supply("АБВГ.468364.040")},
               withBlocks({QString::fromUtf8(kPowerModule), QString::fromUtf8(kProcessorModule)}));
    // The second sheet comes from the capacitor. Position 4 starts at y 78 and takes a second row
    // at 70 for its supply document; after a free row the capacitor would need 54, 46 and 38, but
    // 46 is the last row of sheet 1, so it moves over whole.
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(recordsFrom(sheets[0], "130 158", 22), (Records{
                                                         "130 158 Сборочные единицы",
                                                         "line 130 157.7 171.26 157.7",
                                                         "23 142 *",
                                                         "35 142 1",
                                                         "54 142 ?КОД ПЛАТЫ ПЕЧАТНОЙ?",
                                                         "113 142 Плата печатная",
                                                         "175 142 1",
                                                         "185 142 * ДЭ, А5",
                                                         // By decimal number, each with its
                                                         // position, designation, name and
                                                         // quantity.
                                                         "35 126 2",
                                                         "175 126 2",
                                                         "54 126 АБВГ.436234.012",
                                                         "113 126 Модуль питания",
                                                         "185 126 A1, A2",
                                                         "35 110 3",
                                                         "175 110 1",
                                                         "54 110 АБВГ.467444.020",
                                                         "113 110 Модуль процессорный",
                                                         "185 110 A3",
                                                         "130 94 Прочие изделия",
                                                         "line 130 93.7 163.47 93.7",
                                                         "35 78 4",
                                                         "175 78 1",
                                                     }));
    // Read over both sheets, the names show the order of the sections and that the module outside
    // the project, with the letter A, comes before the capacitor.
    EXPECT_EQ(allOf(sheets, 113),
              (Records{"Сборочный чертёж", "Схема электрическая", "принципиальная",
                       "Перечень элементов", "Плата печатная.", "Данные фотошаблона,",
                       "трафарета, лудящей пасты", "Плата печатная", "Модуль питания",
                       "Модуль процессорный", "Модуль индикации", "Конденсатор", "К10-17"}));
}

// The input has the M3 screw before the washer and the M2,5 screw after it, so the expected order
// can only come from sorting: standard 11371 before 17473, then M2,5 before M3. The stand-off also
// has no printable designator, but its supply document is not a standard, which puts it among the
// other items.
TEST(SpecificationSheetsTest, StandardItemsHaveTheirSectionBeforeTheOtherItems) {
    const std::vector<std::string> sheets = layOut(
        {part().ref("C1").name("К10-17").supply("ОЖО.460.107ТУ"),
         part().ref("COMPO1").name("Винт М3-6gх8.58.016").supply("ГОСТ 17473-80").quantity(8),
         part().ref("COMPO2").name("Шайба 3.01.016").supply("ГОСТ 11371-78").quantity(8),
         part().ref("COMPO3").name("Винт М2,5-6gх6.58.016").supply("ГОСТ 17473-80").quantity(4),
         part().ref("COMPO4").name("Стойка PCHSS-10").supply("Connfly").quantity(4)});
    // Titles and names in print order: by standard, then main parameters; the items of one
    // standard under it as their heading. Positions run on from the board's 1.
    EXPECT_EQ(
        allOf(sheets, 113),
        (Records{"Сборочный чертёж", "Схема электрическая", "принципиальная", "Перечень элементов",
                 "Плата печатная.", "Данные фотошаблона,", "трафарета, лудящей пасты",
                 "Плата печатная", "Шайба 3.01.016", "ГОСТ 17473-80", "Винт М2,5-6gх6.58.016",
                 "Винт М3-6gх8.58.016", "Конденсатор", "К10-17", "Стойка PCHSS-10"}));
    // This title starts at x 126 and the other three at 130, so it takes a search of its own.
    EXPECT_EQ(allOf(sheets, 126), Records{"Стандартные изделия"});
    EXPECT_EQ(allOf(sheets, 130), (Records{"Документация", "Сборочные единицы", "Прочие изделия"}));
    EXPECT_EQ(positions(sheets), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(
        recordsFrom(sheets.at(0), "35 110", 12),
        (Records{"35 110 2", "175 110 8", "113 110 Шайба 3.01.016", "114 102 ГОСТ 11371-78",
                 "113 86 ГОСТ 17473-80", "35 70 3", "175 70 4", "113 70 Винт М2,5-6gх6.58.016",
                 "35 54 4", "175 54 8", "113 54 Винт М3-6gх8.58.016", "177.5 22.5 1"}));
}

// The thirty items fall into both kinds of section: every third has a standard as its supply
// document, the others a supplier. The quantity i % 4 runs through 0 to 3, so a line of quantity 0
// is covered too. No record of any column may show "COMPO", and the designator column has to stay
// empty, apart from the format mark notes that allNotes() leaves out.
TEST(SpecificationSheetsTest, NoInternalMarkerInAnyPrintedColumn) {
    std::vector<Element> elements;
    for (quint32 i = 1; i <= 30; ++i) {
        // The strings behind c_str() are temporaries that live until the end of this statement, so
        // the element has to be finished within it. Storing the builder in a variable and using it
        // later would not be covered by that.
        elements.push_back(part()
                               .ref(("COMPO" + std::to_string(i)).c_str())
                               .name(("Изделие " + std::to_string(i)).c_str())
                               .supply(i % 3 ? "Connfly" : "ГОСТ 1")
                               .quantity(i % 4));
    }
    const std::vector<std::string> sheets = layOut(elements);
    ASSERT_GE(sheets.size(), 3u);
    for (const std::string& sheet : sheets) {
        for (const std::string& record : records(sheet))
            EXPECT_EQ(record.find("COMPO"), std::string::npos) << record;
    }
    EXPECT_EQ(allNotes(sheets), Records{});
}

// The shield, given last, is printed first among the other items because it has no designator
// letters. The fuse shows the order within an entry: name, explanation, supply document. The
// resistor has a kind word and needs three rows, which sheet 1 no longer has after y 46, so it
// opens sheet 2 as position 5 and the plug follows at y 230 as position 6.
TEST(SpecificationSheetsTest, EveryEntryBeginsWithItsNameOrKindWord) {
    // Letters without a kind word: the name stands on the entry's first row, beside its
    // position, quantity and designators.
    const std::vector<std::string> sheets =
        layOut({part().ref("FU1").name("ВП2Б-1В-2 А-250 В").explanation("Вставка плавкая 2 А"),
                part().ref("HL1").name("АЛ307БМ"), part().ref("R1").name("Р1-12"),
                part().ref("XP1").name("Вилка PLS-4").supply("Connfly"),
                part().ref("COMPO1").name("Экран").supply("Элтех")});
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(recordsFrom(sheets[0], "35 110", 16), (Records{
                                                        "35 110 2",
                                                        "175 110 1",
                                                        "113 110 Экран",
                                                        "114 102 Элтех",
                                                        "35 86 3",
                                                        "175 86 1",
                                                        "113 86 ВП2Б-1В-2 А-250 В",
                                                        "114 78 Вставка плавкая 2 А",
                                                        "114 70 ТУ",
                                                        "185 86 FU1",
                                                        "35 54 4",
                                                        "175 54 1",
                                                        "113 54 АЛ307БМ",
                                                        "114 46 ТУ",
                                                        "185 54 HL1",
                                                        "177.5 22.5 1",
                                                    }));
    EXPECT_EQ(recordsFrom(sheets[1], "35 230", 5),
              (Records{"35 230 6", "175 230 1", "113 230 Вилка PLS-4", "114 222 Connfly",
                       "185 230 XP1"}));
}

// The expected 125 is the board, two modules, two standard items and 120 resistors. The resistors
// alternate between two supply documents, so numbering also has to run on across headings. Each
// entry has one designator and stays on one sheet, hence no number may appear twice. Numbers from
// 100 on are wider and test the x range of positions().
TEST(SpecificationSheetsTest, PositionsRunOnThroughSectionsAndSheets) {
    std::vector<Element> elements = {
        part().ref("A1").name("Модуль питания").supply(kPowerModule),
        part().ref("A2").name("Модуль процессорный").supply(kProcessorModule),
        part().ref("COMPO1").name("Винт М3").supply("ГОСТ 17473-80"),
        part().ref("COMPO2").name("Шайба 3").supply("ГОСТ 11371-78"),
    };
    for (quint32 i = 1; i <= 120; ++i)
        elements.push_back(part()
                               .ref(("R" + std::to_string(i)).c_str())
                               .name(("Р1-12-" + std::to_string(i)).c_str())
                               .supply(("ТУ" + std::to_string(i % 2)).c_str()));
    const std::vector<std::string> sheets =
        layOut(elements,
               withBlocks({QString::fromUtf8(kPowerModule), QString::fromUtf8(kProcessorModule)}));
    ASSERT_GE(sheets.size(), 10u);
    std::vector<int> expected;
    for (int p = 1; p <= 125; ++p)
        expected.push_back(p);
    EXPECT_EQ(positions(sheets), expected);
}

// The forty rows split into 9 on sheet 1 (y 110 to 46), 29 on sheet 2 (262 to 38) and 2 on sheet
// 3. The quantity 80 is printed once, at the start of the entry, so that it is not counted again
// on the sheets where the entry goes on.
TEST(SpecificationSheetsTest, DesignatorsGoOnOnTheNextSheetUnderTheEntryAgain) {
    // One row per designator row ("C5, C5,"): 40 of them.
    const std::vector<std::string> sheets =
        layOut(join({parts(part().letters("C").name("К10-17"), std::vector<quint32>(80, 5)),
                     {part().ref("R1").name("Р1-12")}}));
    ASSERT_EQ(sheets.size(), 3u);
    // Sheet 1 fills down to its last row (y 46, above form 2).
    const Records notes1 = designators(sheets[0]);
    ASSERT_EQ(notes1.size(), 9u);
    EXPECT_EQ(notes1.front(), "110 C5, C5,");
    EXPECT_EQ(notes1.back(), "46 C5, C5,");
    EXPECT_EQ(column(sheets[0], 175), (Records{"142 1", "110 80"}));
    // Sheet 2: the same position number, kind word, name and supply document again, no
    // quantity, the designators down to its last row (y 38, above form 2a).
    EXPECT_EQ(recordsFrom(sheets[1], "", 6), (Records{
                                                 "35 262 2",
                                                 "113 262 Конденсатор",
                                                 "113 254 К10-17",
                                                 "114 246 ТУ",
                                                 "185 262 C5, C5,",
                                                 "185 254 C5, C5,",
                                             }));
    EXPECT_EQ(column(sheets[1], 185).size(), 29u);
    EXPECT_EQ(column(sheets[1], 185).back(), "38 C5, C5,");
    EXPECT_EQ(column(sheets[1], 175), Records{});
    // Sheet 3: the last two rows under the entry again, then the next entry.
    EXPECT_EQ(column(sheets[2], 185), (Records{"262 C5, C5,", "254 C5, C5", "230 R1"}));
    EXPECT_EQ(column(sheets[2], 35), (Records{"262 2", "230 3"}));
    EXPECT_EQ(column(sheets[2], 175), Records{"230 1"});
}

// The first three pairs, up to C7, C8, fit in one row each; from C10, C11 on a pair takes two.
// Sheet 1 has nine rows: three single ones and three pairs of two, ending with C17. Sheet 2 has 29
// rows, of which 14 pairs fill 28, ending with C59 at y 46.
TEST(SpecificationSheetsTest, DesignatorRowBrokenInTwoStaysOnOneSheet) {
    // Pairs of two-digit designators with their comma are wider than the column: each takes
    // two rows, and such a pair does not part at the foot of a sheet.
    const std::vector<std::string> sheets = layOut(
        join({pairs(part().letters("C").name("К10-17"), 40), {part().ref("R1").name("Р1-12")}}));
    ASSERT_EQ(sheets.size(), 4u);
    // Built with the same fitText() call, column width and break rule as the notes need, so this
    // comparison proves that no piece is lost, doubled or out of order. Where the breaks and the
    // sheet ends fall is pinned by the literal rows below.
    std::vector<std::string> expected;
    for (const std::string& row : pairNotes("C", 40)) {
        for (const QString& piece :
             sheets::fitText(QString::fromStdString(row), kSpecificationLayout.columns.note.width(),
                             sheets::BreakRule::Designators)
                 .rows)
            expected.push_back(piece.toStdString());
    }
    EXPECT_EQ(allNotes(sheets), plus(expected, {"R1"}));
    EXPECT_EQ(column(sheets[0], 185).back(), "46 C17,");
    EXPECT_EQ(column(sheets[1], 185).front(), "262 C19,");
    // Row 38 stays free: "C61," and "C62," go on together.
    EXPECT_EQ(column(sheets[1], 185).back(), "46 C59,");
    EXPECT_EQ(column(sheets[2], 185).front(), "262 C61,");
    // Six pairs are left for sheet 4. Their twelve rows end at y 174, 166 stays free and the
    // resistor follows at 158.
    EXPECT_EQ(column(sheets[3], 35), (Records{"262 2", "158 3"}));
}

// The designators end at y 70 and 62 stays free, which leaves 54 and 46. The resistor needs rows
// for its kind word, name and supply document, so it is not begun on sheet 1 but printed there not
// at all; only designators may be carried over, not an entry's own texts.
TEST(SpecificationSheetsTest, EntryWhoseRowsDoNotFitMovesWholeToTheNextSheet) {
    // Six rows of designators leave two rows on sheet 1: the next entry needs three.
    const std::vector<std::string> sheets =
        layOut(join({parts(part().letters("C").name("К10-17"), std::vector<quint32>(12, 5)),
                     {part().ref("R1").name("Р1-12"), part().ref("VD1").name("КД522")}}));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(column(sheets[0], 35), (Records{"142 1", "110 2"}));
    EXPECT_EQ(column(sheets[0], 185).back(), "70 C5, C5");
    EXPECT_EQ(recordsFrom(sheets[1], "", 7), (Records{
                                                 "35 262 3",
                                                 "175 262 1",
                                                 "113 262 Резистор",
                                                 "113 254 Р1-12",
                                                 "114 246 ТУ",
                                                 "185 262 R1",
                                                 "35 230 4",
                                             }));
}

// Two capacitors under one supply document get a common heading with the kind word in the plural,
// and their own rows then hold the name alone. The resistor is the only one of its kind and supply
// document, so it keeps the singular word above and the document below its name. The input order
// is reversed to show that groups are sorted.
TEST(SpecificationSheetsTest, GroupsOfOneKindAndSupplyDocumentShareAHeading) {
    const std::vector<std::string> sheets =
        layOut({part().ref("R1").name("Р1-12"), part().ref("C2").name("B").supply("T"),
                part().ref("C1").name("A").supply("T")});
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(recordsFrom(sheets[0], "130 126", 17), (Records{
                                                         "130 126 Прочие изделия",
                                                         "line 130 125.7 163.47 125.7",
                                                         "113 110 Конденсаторы T",
                                                         "35 94 2",
                                                         "175 94 1",
                                                         "113 94 A",
                                                         "185 94 C1",
                                                         "35 78 3",
                                                         "175 78 1",
                                                         "113 78 B",
                                                         "185 78 C2",
                                                         "35 62 4",
                                                         "175 62 1",
                                                         "113 62 Резистор",
                                                         "113 54 Р1-12",
                                                         "114 46 ТУ",
                                                         "185 62 R1",
                                                     }));
}

// The heading stands at y 110 and the four groups at 94, 78, 62 and 46, which fills sheet 1. With
// nine elements, five groups remain and the heading is printed again above them. With five, only
// К5 remains: a heading over a single group would serve nothing, so it is printed like an entry of
// its own, with the singular word and "T" below the name.
TEST(SpecificationSheetsTest, HeadingIsRepeatedWhereItsGroupsGoOnOnANewSheet) {
    // Groups under one heading: four fit on sheet 1; the others get the heading again on sheet
    // 2, but the block's last group alone there takes its own kind word and supply document.
    for (const quint32 count : {9u, 5u}) {
        std::vector<Element> elements;
        for (quint32 i = 1; i <= count; ++i)
            elements.push_back(part()
                                   .ref(("C" + std::to_string(i)).c_str())
                                   .name(("К" + std::to_string(i)).c_str())
                                   .supply("T"));
        const std::vector<std::string> sheets = layOut(elements);
        ASSERT_EQ(sheets.size(), 2u);
        EXPECT_EQ(column(sheets[0], 113).back(), "46 К4");
        const Records expected = count == 9
                                     ? Records{"113 262 Конденсаторы T",
                                               "35 246 6",
                                               "175 246 1",
                                               "113 246 К5",
                                               "185 246 C5",
                                               "35 230 7"}
                                     : Records{"35 262 6",   "175 262 1", "113 262 Конденсатор",
                                               "113 254 К5", "114 246 T", "185 262 C5"};
        EXPECT_EQ(recordsFrom(sheets[1], "", 6), expected) << count;
    }
}

// HL has no kind word to put into the plural, so the heading is just "ТУ1". The names under it do
// not repeat the document.
TEST(SpecificationSheetsTest, LettersOutsideTheKindTableHeadWithTheSupplyDocumentAlone) {
    const std::vector<std::string> sheets =
        layOut({part().ref("HL1").name("A").supply("ТУ1"),
                part().ref("HL2").name("B").supply("ТУ1"), part().ref("R1").name("Р1-12")});
    EXPECT_EQ(recordsFrom(sheets.at(0), "113 110", 9), (Records{
                                                           "113 110 ТУ1",
                                                           "35 94 2",
                                                           "175 94 1",
                                                           "113 94 A",
                                                           "185 94 HL1",
                                                           "35 78 3",
                                                           "175 78 1",
                                                           "113 78 B",
                                                           "185 78 HL2",
                                                       }));
}

// The first entry takes eight rows, from y 110 to 54: the kind word, two rows of name, three of
// explanation and two of supply document. That pushes the resistors to sheet 2. The diode's
// quantity of 9 gives the range VD100...VD108, which is too wide for the note column and goes on
// in a second row.
TEST(SpecificationSheetsTest, TextsTooWideForTheirColumnContinueOnTheNextRows) {
    QStringList warnings;
    const std::vector<std::string> sheets =
        layOut({part()
                    .ref("C1")
                    .name("Конденсатор керамический К10-17б-Н90-0,1 мкФ±20%")
                    .explanation("для поверхностного монтажа, выводной вариант")
                    .supply("ОЖО.460.107ТУ изм. 5 от 2020"),
                part().ref("VD100").name("КД522").quantity(9),
                part().ref("R1").name("ОченьДлинноеНаименованиеБезПробеловКотороеНеПомещается"),
                part().ref("R2").name("Р1-12").supply("ШКАБ.434110.002ТУ"),
                part().ref("R3").name("Р1-13").supply("ШКАБ.434110.002ТУ")},
               SpecificationInputs(), &warnings);
    ASSERT_EQ(sheets.size(), 2u);
    // Names, explanations and supply documents break at blanks, each in its column.
    EXPECT_EQ(recordsFrom(sheets[0], "35 110", 12), (Records{
                                                        "35 110 2",
                                                        "175 110 1",
                                                        "113 110 Конденсатор",
                                                        "113 102 Конденсатор керамический",
                                                        "113 94 К10-17б-Н90-0,1 мкФ±20%",
                                                        "114 86 для поверхностного",
                                                        "114 78 монтажа, выводной",
                                                        "114 70 вариант",
                                                        "114 62 ОЖО.460.107ТУ изм. 5 от",
                                                        "114 54 2020",
                                                        "185 110 C1",
                                                        "177.5 22.5 1",
                                                    }));
    // The whole sheet is compared, so the last two records are the title block's: the block's
    // number and sheet number 2.
    EXPECT_EQ(
        records(sheets[1]),
        (Records{// A word wider than the column breaks at its edge.
                 "35 262 3", "175 262 1", "113 262 Резистор", "113 254 ОченьДлинноеНаименовани",
                 "113 246 еБезПробеловКотороеНеПоме", "113 238 щается", "114 230 ТУ", "185 262 R1",
                 // A heading breaks at blanks.
                 "113 214 Резисторы", "113 206 ШКАБ.434110.002ТУ", "35 190 4", "175 190 1",
                 "113 190 Р1-12", "185 190 R2", "35 174 5", "175 174 1", "113 174 Р1-13",
                 "185 174 R3",
                 // A range breaks after its "...".
                 "35 158 6", "175 158 9", "113 158 Диод", "113 150 КД522", "114 142 ТУ",
                 "185 158 VD100...", "185 150 VD108", "117 10 АБВГ.468000.001", "199 7 2"}));
    // One warning for the whole document: breaking at blanks, or a range after its dots, is normal
    // and goes unreported; only a word cut in the middle is. The warning names the word, the
    // column, the document, the sheet and the full text.
    EXPECT_EQ(warnings, QStringList{QString::fromUtf8(
                            "Слово \"ОченьДлинноеНаименованиеБезПробеловКотороеНеПомещается\" "
                            "шире графы \"Наименование\" документа \"АБВГ.468000.001\", лист 2: "
                            "разорвано по краю графы; текст "
                            "\"ОченьДлинноеНаименованиеБезПробеловКотороеНеПомещается\";")});
}

// The quantity 4000 fits once it is set in small letters and brings no warning. 125000 is too wide
// even then and is cut into 1250 and 00 on two rows, which is reported. The second item's supply
// document is not a standard, so it stands in the next section, starting at y 70.
TEST(SpecificationSheetsTest, QuantityTooWideEvenInSmallLettersIsBrokenWithAWarning) {
    // Four digits fit in the small letters; six do not, and go on on the next row.
    QStringList warnings;
    const std::vector<std::string> sheets = layOut(
        {part().ref("COMPO1").name("Винт М3").supply("ГОСТ 17473-80").quantity(4000),
         part().ref("COMPO2").name("Провод МГТФ 0,12").supply("ТУ 16-505.185-71").quantity(125000)},
        SpecificationInputs(), &warnings);
    std::vector<std::string> quantities;
    for (const SheetRecord& r : parseRecords(QString::fromStdString(sheets.at(0)))) {
        // Taken by the width of the column, 173 to 183, since the x of a quantity depends on how
        // wide its text is; column() would need one exact x.
        if (r.isText && r.x >= 173 && r.x < 183)
            quantities.push_back(r.y.toStdString() + (r.small ? " small " : " ") +
                                 r.text.toStdString());
    }
    EXPECT_EQ(quantities, (Records{"142 1", "110 small 4000", "70 small 1250", "62 small 00"}));
    EXPECT_EQ(warnings, QStringList{QString::fromUtf8(
                            "Слово \"125000\" шире графы \"Кол.\" документа \"АБВГ.468000.001\", "
                            "лист 1: разорвано по краю графы; текст \"125000\";")});
}

TEST(SpecificationSheetsTest, EveryTextStaysInsideItsColumn) {
    // Long texts of every kind, three-digit positions and four-digit quantities, on many
    // sheets: every text of the table lies inside its column, 0.5 mm off its lines, and above
    // the title block.
    struct Column {
        double left, right;
    };
    // The ranges are half open, so a text at x 110 belongs only to the column that starts there.
    // Between 26 and 32 there is a gap: a text that begins in it matches no column and fails the
    // test.
    const Column columns[] = {{20, 26}, {32, 40}, {40, 110}, {110, 173}, {173, 183}, {183, 205}};
    std::vector<Element> elements = {
        part()
            .ref("A1")
            .name("Модуль питания импульсный двухканальный с защитой")
            .supply(kPowerModule)
            .quantity(2),
        part()
            .ref("COMPO1")
            .name("Винт М3-6gх8.58.016 с потайной головкой")
            .supply("ГОСТ 17473-80")
            .quantity(4000),
        part().ref("COMPO2").name("Винт М3-6gх8.58.016").supply("ГОСТ 17473-80").quantity(400),
    };
    // Designators start ten apart (VD110, VD120, ...) and a quantity is at most 5, so the ranges
    // of neighbouring lines do not meet. Each name is different, which gives 130 entries; with the
    // board, the module and two screws before them the positions pass 100.
    for (quint32 i = 1; i <= 130; ++i)
        elements.push_back(
            part()
                .ref(("VD" + std::to_string(100 + 10 * i)).c_str())
                .name(("Диод выпрямительный быстрый 2Д522Б-" + std::to_string(i)).c_str())
                .explanation("Диод выпрямительный импульсный кремниевый")
                .supply("дР3.362.029-01ТУ с изменениями 1-5")
                .quantity(i % 5 + 1));
    SpecificationInputs inputs = withBlocks({QString::fromUtf8(kPowerModule)});
    inputs.board = QString::fromUtf8("АБВГ.758726.001-01 вариант исполнения");
    const std::vector<std::string> sheets = layOut(elements, inputs);
    ASSERT_GE(sheets.size(), 20u);
    EXPECT_GE(positions(sheets).back(), 100);
    for (size_t s = 0; s < sheets.size(); ++s) {
        for (const SheetRecord& r : parseRecords(QString::fromStdString(sheets[s]))) {
            if (!r.isText || r.large || !r.justify.isEmpty() || r.y.toDouble() < 30)
                continue;  // the title block's texts
            // Adds the sheet and the record to the message of any check that fails in the rest of
            // this pass, as the checks themselves show only numbers.
            SCOPED_TRACE("sheet " + std::to_string(s + 1) + ": " + r.line.toStdString());
            // The width has to be measured in the lettering the record is printed in; taking the
            // ordinary one for a small quantity would make it seem too wide.
            const double width = sheets::letteringWidth(
                r.text, r.small ? sheets::letters::kSmall : sheets::letters::kOrdinary);
            const Column* in = nullptr;
            for (const Column& c : columns) {
                if (r.x >= c.left && r.x < c.right)
                    in = &c;
            }
            // ASSERT, not EXPECT: the pointer is used in the next lines and must not be null
            // there.
            ASSERT_NE(in, nullptr);
            EXPECT_GE(r.x, in->left + 0.5);
            EXPECT_LE(r.x + width, in->right - 0.5);
            // The last row is 46 on the first sheet and 38 on the later ones, whose title block is
            // lower.
            EXPECT_GE(r.y.toDouble(), s == 0 ? 46 : 38);
        }
    }
}

}  // namespace
