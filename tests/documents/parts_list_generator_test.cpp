#include "documents/parts_list_generator.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

#include "base/run_log.h"
#include "element_builder.h"
#include "project_folder.h"
#include "sheet_records.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

const char kBlock[] = "АБВГ.468332.001";

/// An element of the block, one of it, named "N" and supplied under "S"; the test names the
/// rest (an explanation gives it a second row).
ElementBuilder item() {
    return ElementBuilder().block(kBlock).quantity(1).name("N").supply("S");
}

/// `count` elements of one kind numbered from 1.
std::vector<Element> run(const char* refLetters, int count) {
    std::vector<Element> elements;
    for (int i = 1; i <= count; ++i)
        elements.push_back(item().letters(refLetters).number(static_cast<quint32>(i)));
    return elements;
}

std::vector<Element> operator+(std::vector<Element> a, const std::vector<Element>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// The records of one sheet in a short form: "x y text" ("x y text [18]" in the large
/// style) and "line x1 y1 x2 y2".
using Sheet = QStringList;

/// A document's rows on one sheet, without the two title-block records at its end.
Sheet rowsOf(Sheet sheet) {
    sheet.removeLast();
    sheet.removeLast();
    return sheet;
}

/// The rows of an element at y with the default name and supply document.
Sheet row(int y, const char* designators, const char* quantity = "1") {
    return {QStringLiteral("22 %1 %2").arg(y).arg(QString::fromUtf8(designators)),
            QStringLiteral("52 %1 N").arg(y), QStringLiteral("110 %1 S").arg(y),
            QStringLiteral("153 %1 %2").arg(y).arg(QString::fromUtf8(quantity))};
}

Sheet heading(int y, const char* text, int x1, int x2) {
    const QString underline = QString::number(y - 0.3);
    return {QStringLiteral("52 %1 %2").arg(y).arg(QString::fromUtf8(text)),
            QStringLiteral("line %1 %2 %3 %2").arg(x1).arg(underline).arg(x2)};
}

class PartsListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Sheet forms of their own, so that the canvas is never the limit.
        QByteArray canvas = "(canvas\n";
        for (int i = 1; i <= 6; ++i)
            canvas += "(sheet \"Sheet" + QByteArray::number(i) + "\" (fieldSetRef \"F\")\n)\n";
        canvas += ")\n";
        writeFile(folder_.canvas(QStringLiteral("per_canvas.sch")), canvas);
    }

    QString output() const {
        return folder_.out() + QStringLiteral("/") + QString::fromUtf8(kBlock) +
               QString::fromUtf8("ПЭ3.sch");
    }

    /// Runs the generator on the elements and reads back the sheets of the output.
    std::vector<Sheet> generate(const std::vector<Element>& elements) {
        BomDocument document;
        document.decimalNumber = QString::fromUtf8(kBlock);
        document.elements = elements;
        PartsListGenerator generator(log_, folder_.outputs(), folder_.canvasDir(), document);
        written_ = generator.run();
        return sheetsOf(readFile(output()));
    }

    /// Splits the output at its marker lines and shortens the records after each.
    static std::vector<Sheet> sheetsOf(const QByteArray& output) {
        std::vector<Sheet> sheets;
        for (const QByteArray& bytes : output.split('\n')) {
            EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith('\r'));
            const QString line = fromCp1251(bytes).remove(QLatin1Char('\r'));
            if (line.contains(QLatin1String("fieldSetRef"))) {
                sheets.emplace_back();
                continue;
            }
            const SheetRecord r = parseRecord(line);
            if (r.isText) {
                sheets.back() << QString::number(r.x) + QLatin1Char(' ') + r.y + QLatin1Char(' ') +
                                     r.text + (r.large ? QStringLiteral(" [18]") : QString());
            } else if (r.isLine) {
                sheets.back() << QStringLiteral("line ") + QString::number(r.x) + QLatin1Char(' ') +
                                     r.y + QLatin1Char(' ') + QString::number(r.x2) +
                                     QLatin1Char(' ') + r.y2;
            }
        }
        // Canvas sheets left without a block.
        while (!sheets.empty() && sheets.back().isEmpty())
            sheets.pop_back();
        return sheets;
    }

    LogCapture log_;
    /// What the last run of the generator returned.
    bool written_ = false;
    ProjectFolder folder_;
};

TEST_F(PartsListTest, GroupsUnderHeadingsWithABlankRowBetween) {
    const std::vector<Sheet> sheets =
        generate({item().ref("C1"), item().ref("C2"), item().ref("R1")});
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0], heading(270, "Конденсаторы", 50, 77) + row(262, "C1") + row(254, "C2") +
                             heading(238, "Резисторы", 50, 72) + row(230, "R1") +
                             Sheet({QString::fromUtf8("117 10 АБВГ.468332.001 [18]"),
                                    QStringLiteral("199 7 1")}));
}

TEST_F(PartsListTest, HeadingsOfEveryKnownKind) {
    struct Case {
        const char* letters;
        Sheet expected;
    };
    const Case cases[] = {
        {"C", heading(270, "Конденсаторы", 50, 77)},
        {"D", heading(270, "Микросхемы", 51, 77)},
        {"L", heading(270, "Дроссели", 50, 71)},
        {"R", heading(270, "Резисторы", 50, 72)},
        {"VD", heading(270, "Диоды", 50, 70)},
        {"VT", heading(270, "Транзисторы", 50, 76)},
        {"X",
         {QString::fromUtf8("54 270 Соедиения контактные"),
          QStringLiteral("line 52 269.7 93 269.7")}},
    };
    for (const Case& c : cases) {
        const std::vector<Sheet> sheets = generate({item().letters(c.letters).number(1)});
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(rowsOf(sheets[0]).mid(0, 2), c.expected) << c.letters;
    }
}

TEST_F(PartsListTest, DesignatorRangeFollowsTheQuantity) {
    struct Case {
        quint32 quantity;
        const char* designators;
        const char* quantityText;
    };
    const Case cases[] = {
        {1, "C5", "1"}, {2, "C5, C6", "2"}, {3, "C5- C7", "3"}, {4, "C5- C8", "4"}};
    for (const Case& c : cases) {
        const std::vector<Sheet> sheets = generate({item().ref("C5").quantity(c.quantity)});
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(rowsOf(sheets[0]).mid(2), row(262, c.designators, c.quantityText));
    }
}

TEST_F(PartsListTest, ExplanationTakesARowOfItsOwn) {
    const std::vector<Sheet> sheets =
        generate({item().ref("DD1").explanation("Explained"), item().ref("DD2")});
    EXPECT_EQ(rowsOf(sheets.at(0)),
              row(270, "DD1") + Sheet({QStringLiteral("52 262 Explained")}) + row(254, "DD2"));
}

TEST_F(PartsListTest, EmptyTextsAreStillWritten) {
    generate({item().ref("DD1").name("").supply("")});
    const QByteArray bytes = readFile(output());
    EXPECT_TRUE(bytes.contains("(text (pt 52 270) \"\" (textStyleRef \"GostB-12\"))\r\n"));
    EXPECT_TRUE(bytes.contains("(text (pt 110 270) \"\" (textStyleRef \"GostB-12\"))\r\n"));
}

TEST_F(PartsListTest, BackslashesAndQuotesOfTheInputAreEscapedAndQuotesLogged) {
    generate({item().ref("DD1").name("Микросхема \"Элтех\"").supply("АЕЯР.431200.310 ТУ\\2")});
    const QByteArray bytes = readFile(output());
    EXPECT_TRUE(bytes.contains(cp1251(QString::fromUtf8(
        "(text (pt 52 270) \"Микросхема \\\"Элтех\\\"\" (textStyleRef \"GostB-12\"))\r\n"))));
    EXPECT_TRUE(bytes.contains(cp1251(QString::fromUtf8(
        "(text (pt 110 270) \"АЕЯР.431200.310 ТУ\\\\2\" (textStyleRef \"GostB-12\"))\r\n"))));
    EXPECT_EQ(log_.lines().filter(QStringLiteral("WARNING : ")),
              QStringList{QString::fromUtf8(
                  "WARNING : Текст \"Микросхема \"Элтех\"\" содержит двойную кавычку; в документ "
                  "она записана как \\\", но прочтёт ли P-CAD её так, не проверено; замените её "
                  "на « »;")});
}

TEST_F(PartsListTest, UnknownLettersStartAGroupWithoutHeading) {
    const std::vector<Sheet> sheets =
        generate({item().ref("C1"), item().ref("DD1"), item().ref("XS1")});
    EXPECT_EQ(rowsOf(sheets.at(0)), heading(270, "Конденсаторы", 50, 77) + row(262, "C1") +
                                        row(246, "DD1") + row(230, "XS1"));
}

TEST_F(PartsListTest, CompoAndQuantityZeroGetNoRow) {
    // COMPO starts a group (a blank row) but has no row; C2 with quantity 0 has none either.
    const std::vector<Sheet> sheets =
        generate({item().ref("C1"), item().ref("C2").quantity(0), item().ref("C3"),
                  item().ref("COMPO1"), item().ref("R1")});
    EXPECT_EQ(rowsOf(sheets.at(0)), heading(270, "Конденсаторы", 50, 77) + row(262, "C1") +
                                        row(254, "C3") + heading(230, "Резисторы", 50, 72) +
                                        row(222, "R1"));
}

TEST_F(PartsListTest, LettersThatSortBeforeThePreviousOnesContinueTheGroup) {
    const std::vector<Sheet> sheets =
        generate({item().ref("R5"), item().ref("C2"), item().ref("R1")});
    EXPECT_EQ(rowsOf(sheets.at(0)), heading(270, "Резисторы", 50, 72) + row(262, "R5") +
                                        row(254, "C2") + heading(238, "Резисторы", 50, 72) +
                                        row(230, "R1"));
}

TEST_F(PartsListTest, NewGroupOnTheFirstSheetNeedsSixFreeRows) {
    // 17 capacitors leave y at 126: the resistors still start on sheet 1.
    std::vector<Sheet> sheets = generate(run("C", 17) + run("R", 1));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(rowsOf(sheets[0]).mid(2 + 17 * 4),
              heading(118, "Резисторы", 50, 72) + row(110, "R1"));

    // 18 leave it at 118: they start at the top of sheet 2, with no blank row.
    sheets = generate(run("C", 18) + run("R", 1));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(rowsOf(sheets[0]).size(), 2 + 18 * 4);
    EXPECT_EQ(rowsOf(sheets[1]), heading(270, "Резисторы", 50, 72) + row(262, "R1"));
}

TEST_F(PartsListTest, NewGroupOnLaterSheetsNeedsSixFreeRows) {
    // Sheet 2 starts with DD25; 23 more rows leave y at 86, 24 leave it at 78 (still room),
    // 25 at 70 (the group moves on).
    for (int rows : {23, 24, 25}) {
        const std::vector<Sheet> sheets = generate(run("DD", 24 + rows) + run("R", 1));
        const bool fits = rows <= 24;
        ASSERT_EQ(sheets.size(), fits ? 2u : 3u) << rows;
        const int y = 270 - rows * 8;
        if (fits)
            EXPECT_EQ(rowsOf(sheets[1]).mid(rows * 4),
                      heading(y - 8, "Резисторы", 50, 72) + row(y - 16, "R1"));
        else
            EXPECT_EQ(rowsOf(sheets[2]), heading(270, "Резисторы", 50, 72) + row(262, "R1"));
    }
}

TEST_F(PartsListTest, SheetsHold24And30RowsWithATitleBlockOnEach) {
    const std::vector<Sheet> sheets = generate(run("DD", 24 + 30 + 1));
    ASSERT_EQ(sheets.size(), 3u);
    Sheet first, second;
    for (int i = 0; i < 24; ++i)
        first += row(270 - 8 * i, QStringLiteral("DD%1").arg(1 + i).toUtf8().constData());
    for (int i = 0; i < 30; ++i)
        second += row(270 - 8 * i, QStringLiteral("DD%1").arg(25 + i).toUtf8().constData());
    EXPECT_EQ(rowsOf(sheets[0]), first);
    EXPECT_EQ(rowsOf(sheets[1]), second);
    EXPECT_EQ(rowsOf(sheets[2]), row(270, "DD55"));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sheets[i].mid(sheets[i].size() - 2),
                  Sheet({QString::fromUtf8("117 10 АБВГ.468332.001 [18]"),
                         QStringLiteral("199 7 %1").arg(i + 1)}));
    }
}

TEST_F(PartsListTest, GroupRunningOverASheetContinuesWithoutHeading) {
    const std::vector<Sheet> sheets = generate(run("C", 25));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(rowsOf(sheets[0]).size(), 2 + 23 * 4);  // heading, C1 to C23 (y 262 to 86)
    EXPECT_EQ(rowsOf(sheets[1]), row(270, "C24") + row(262, "C25"));
}

TEST_F(PartsListTest, TwoRowElementThatDoesNotFitMovesToTheNextSheet) {
    // On sheet 1 the 24th row would start at y 86; on sheet 2 the 30th at y 38.
    const Element explained = item().ref("DD99").explanation("E");
    std::vector<Sheet> sheets = generate(run("DD", 23) + std::vector<Element>{explained});
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(rowsOf(sheets[0]).size(), 23 * 4);
    EXPECT_EQ(rowsOf(sheets[1]), row(270, "DD99") + Sheet({QStringLiteral("52 262 E")}));

    sheets = generate(run("DD", 24 + 29) + std::vector<Element>{explained});
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(rowsOf(sheets[1]).size(), 29 * 4);
    EXPECT_EQ(rowsOf(sheets[2]), row(270, "DD99") + Sheet({QStringLiteral("52 262 E")}));
}

TEST_F(PartsListTest, LogSectionOfAWrittenDocument) {
    generate({item().ref("C1")});
    const QString canvasPath = folder_.loggedCanvasPath(QStringLiteral("per_canvas.sch"));
    const QString outputPath = folder_.projectDir() + QStringLiteral("/../out/") +
                               QString::fromUtf8(kBlock) + QString::fromUtf8("ПЭ3.sch");
    EXPECT_EQ(log_.lines(),
              QStringList({
                  QString(),
                  QString(73, QLatin1Char('#')),
                  QString::fromUtf8(
                      "###           Генерация перечня элементов                             ###"),
                  QString(73, QLatin1Char('#')),
                  QString(),
                  QStringLiteral("START {"),
                  QString::fromUtf8("Открываем \"%1\" файл;").arg(canvasPath),
                  QString::fromUtf8("Создаём \"%1\" файл").arg(outputPath),
                  QString::fromUtf8("Закрываем \"%1\" файл").arg(outputPath),
                  QString::fromUtf8("Закрываем \"%1\" файл").arg(canvasPath),
                  QStringLiteral("} END "),
              }));
    EXPECT_TRUE(written_);
}

TEST_F(PartsListTest, BlockWithoutElementsGetsOnlyAWarning) {
    QFile::remove(folder_.canvas(QStringLiteral("per_canvas.sch")));
    generate({});
    const QStringList lines = log_.lines();
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.mid(5),
              QStringList({QStringLiteral("START {"),
                           QString::fromUtf8("WARNING : Блок \"АБВГ.468332.001\" не содержит "
                                             "элементов, перечень элементов не создаётся"),
                           QStringLiteral("} END ")}));
    EXPECT_TRUE(written_);  // no parts list is due
    EXPECT_TRUE(QDir(folder_.out()).isEmpty());
}

TEST_F(PartsListTest, MissingCanvasFailsTheRunAndWritesNothing) {
    QFile::remove(folder_.canvas(QStringLiteral("per_canvas.sch")));
    generate({item().ref("C1")});
    EXPECT_TRUE(
        log_.lines().contains(QString::fromUtf8("ERROR: Не могу открыть \"per_canvas.sch\" файл")));
    EXPECT_EQ(log_.lines().last(), QStringLiteral("} END "));
    EXPECT_FALSE(written_);
    EXPECT_TRUE(QDir(folder_.out()).isEmpty());
}

TEST_F(PartsListTest, OutputThatIsADirectoryFailsTheRun) {
    ASSERT_TRUE(QDir().mkpath(output()));
    generate({item().ref("C1")});
    EXPECT_TRUE(log_.lines().contains(QString::fromUtf8("ERROR: Не могу создать \"") +
                                      folder_.projectDir() + QStringLiteral("/../out/") +
                                      QString::fromUtf8(kBlock) +
                                      QString::fromUtf8("ПЭ3.sch\" файл")));
    EXPECT_FALSE(written_);
}

}  // namespace
