#include "documents/parts_list_generator.h"
#include "sheets/text_fit.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/run_log.h"
#include "element_builder.h"
#include "project_folder.h"
#include "sheet_records.h"
#include "test_support.h"

using namespace bom2eskd;
using sheets::letteringWidth;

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

/// A document's rows on one sheet, without its title-block records (all below y 30).
Sheet rowsOf(const Sheet& sheet) {
    Sheet rows;
    for (const QString& record : sheet) {
        const QStringList parts = record.split(QLatin1Char(' '));
        const QString y = parts.value(parts.value(0) == QLatin1String("line") ? 2 : 1);
        if (y.toDouble() >= 30)
            rows << record;
    }
    return rows;
}

/// The title-block records of a sheet (below y 30).
Sheet titleBlockOf(const Sheet& sheet) {
    Sheet records;
    for (const QString& record : sheet) {
        if (!rowsOf({record}).size())
            records << record;
    }
    return records;
}

/// The rows of an element at y with the default name and supply document.
Sheet row(int y, const char* designators, const char* quantity = "1") {
    return {QStringLiteral("22 %1 %2").arg(y).arg(QString::fromUtf8(designators)),
            QStringLiteral("52 %1 N").arg(y), QStringLiteral("110 %1 S").arg(y),
            QStringLiteral("153 %1 %2").arg(y).arg(QString::fromUtf8(quantity))};
}

/// A heading at y and its underline, from its first letter to its last.
Sheet heading(int y, const char* text, int x = 52) {
    const QString words = QString::fromUtf8(text);
    const QString underline = QString::number(y - 0.3);
    const double end = x + std::round(letteringWidth(words) * 100) / 100;
    return {QStringLiteral("%1 %2 %3").arg(x).arg(y).arg(words),
            QStringLiteral("line %1 %2 %3 %2").arg(x).arg(underline).arg(end)};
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
    std::vector<Sheet> generate(const std::vector<Element>& elements,
                                const PartsListOptions& options = PartsListOptions(),
                                const QString& productName = QString()) {
        BomDocument document;
        document.decimalNumber = QString::fromUtf8(kBlock);
        document.elements = elements;
        const sheets::RunContext run{log_, folder_.outputs(), folder_.canvasDir()};
        PartsListGenerator generator(run, document);
        written_ = generator.run(PartsListGenerator::layOut(document, productName, options));
        return sheetsOf(readFile(output()));
    }

    /// The same with one row per report line.
    std::vector<Sheet> generateSeparate(const std::vector<Element>& elements) {
        PartsListOptions separate;
        separate.mergeRanges = false;
        return generate(elements, separate);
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
                                     r.text + (r.large ? QStringLiteral(" [18]") : QString()) +
                                     (r.small ? QStringLiteral(" [small]") : QString()) +
                                     (r.justify.isEmpty() ? QString()
                                                          : QStringLiteral(" ") + r.justify);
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
        generate({item().ref("C1"), item().ref("C2").name("M"), item().ref("R1")});
    ASSERT_EQ(sheets.size(), 1u);
    // One sheet: graph 1 names the document's kind, "Лист" stays empty.
    EXPECT_EQ(sheets[0], heading(270, "Конденсаторы") + row(262, "C1") +
                             Sheet({QStringLiteral("22 254 C2"), QStringLiteral("52 254 M"),
                                    QStringLiteral("110 254 S"), QStringLiteral("153 254 1")}) +
                             heading(238, "Резисторы") + row(230, "R1") +
                             Sheet({QString::fromUtf8("120 17.5 Перечень элементов Center")}));
}

TEST_F(PartsListTest, HeadingsOfEveryKnownKind) {
    const struct {
        const char* letters;
        Sheet expected;
    } cases[] = {
        {"C", heading(270, "Конденсаторы")},
        {"D", heading(270, "Микросхемы")},
        {"L", heading(270, "Дроссели")},
        {"R", heading(270, "Резисторы")},
        {"VD", heading(270, "Диоды")},
        {"VT", heading(270, "Транзисторы")},
        {"X", heading(270, "Соединения контактные", 54)},
    };
    for (const auto& c : cases) {
        const std::vector<Sheet> sheets = generate({item().letters(c.letters).number(1)});
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(rowsOf(sheets[0]).mid(0, 2), c.expected) << c.letters;
    }
}

TEST_F(PartsListTest, HeadingsOfTheKindsThatANetlistNames) {
    // A kind the table knows (in any case, either word) takes its heading; another kind its
    // plural, none without one; the kind goes before the letters.
    const struct {
        const char* letters;
        const char* singular;
        const char* plural;
        const char* first;  // the first record of the sheet
        int x;
    } cases[] = {
        {"DA", "Микросхема", "Микросхемы", "Микросхемы", 52},
        {"DA", "микросхема", "", "Микросхемы", 52},
        {"DA", "", "Микросхемы", "Микросхемы", 52},
        {"DA", "Микросхемы", "", "Микросхемы", 52},
        {"R", "Дроссель", "Дроссели", "Дроссели", 52},
        {"XS", "Соединение контактное", "", "Соединения контактные", 54},
        {"XP", "Вилка", "Вилки", "Вилки", 52},
        {"XP", "", "Вилки", "Вилки", 52},
        {"XP", "Вилка", "", "XP1", 22},
        {"C", "Конденсатор", "Прочие конденсаторы", "Прочие конденсаторы", 52},
    };
    for (const auto& c : cases) {
        const std::vector<Sheet> sheets =
            generate({item().letters(c.letters).number(1).kind(c.singular, c.plural)});
        ASSERT_EQ(sheets.size(), 1u);
        const QString first = QString::fromUtf8(c.first);
        if (c.x == 22)
            EXPECT_EQ(rowsOf(sheets[0]).at(0), QStringLiteral("22 270 ") + first) << c.letters;
        else
            EXPECT_EQ(rowsOf(sheets[0]).mid(0, 2), heading(270, c.first, c.x)) << c.plural;
    }
}

TEST_F(PartsListTest, GroupWhoseElementsNameOtherKindsIsHeadedByItsFirst) {
    const std::vector<Sheet> sheets =
        generate({item().ref("DA2").kind("Усилитель", "Усилители"),
                  item().ref("DA1").kind("Микросхема", "Микросхемы"), item().ref("DA3"),
                  item().ref("DA4").kind("Усилитель", "Усилители")});
    EXPECT_EQ(rowsOf(sheets.at(0)).mid(0, 2), heading(270, "Микросхемы"));
    EXPECT_EQ(log_.lines().filter(QStringLiteral("WARNING : ")),
              QStringList{QString::fromUtf8(
                  "WARNING : Элементы DA блока \"АБВГ.468332.001\" разного вида: DA1 — "
                  "\"Микросхемы\", DA2 — \"Усилители\"; заголовок группы — \"Микросхемы\";")});
    // Alike neighbours of other kinds keep their own rows.
    QStringList designators;
    for (const QString& record : rowsOf(sheets.at(0))) {
        if (record.startsWith(QLatin1String("22 ")))
            designators << record.section(QLatin1Char(' '), 2);
    }
    EXPECT_EQ(designators, QStringList({QStringLiteral("DA1"), QStringLiteral("DA2"),
                                        QStringLiteral("DA3"), QStringLiteral("DA4")}));
}

TEST_F(PartsListTest, DesignatorRangeFollowsTheQuantity) {
    const struct {
        quint32 quantity;
        const char* designators;
        const char* quantityText;
    } cases[] = {{1, "C5", "1"}, {2, "C5, C6", "2"}, {3, "C5...C7", "3"}, {4, "C5...C8", "4"}};
    for (const auto& c : cases) {
        const std::vector<Sheet> sheets = generate({item().ref("C5").quantity(c.quantity)});
        ASSERT_EQ(sheets.size(), 1u);
        EXPECT_EQ(rowsOf(sheets[0]).mid(2), row(262, c.designators, c.quantityText));
    }
}

TEST_F(PartsListTest, QuantityStaysInsideItsColumn) {
    // Wider than its place it takes the small letters at the column's left; wider than the column
    // even so, it is broken at the column's edge onto the next row, with a warning.
    const struct {
        quint32 quantity;
        Sheet records;
        int warnings;
    } cases[] = {
        {99, {QStringLiteral("153 262 99")}, 0},
        {999, {QStringLiteral("151 262 999 [small]")}, 0},
        {2500, {QStringLiteral("151 262 2500 [small]")}, 0},
        {70000, {QStringLiteral("151 262 7000 [small]"), QStringLiteral("151 254 0 [small]")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        const int earlier = log_.lines().filter(QStringLiteral("WARNING : ")).size();
        const std::vector<Sheet> sheets = generate({item().ref("C5").quantity(c.quantity)});
        ASSERT_EQ(sheets.size(), 1u);
        Sheet quantities;
        for (const QString& record : sheets[0]) {
            const int x = record.section(QLatin1Char(' '), 0, 0).toInt();
            if (x >= 150 && x < 160)
                quantities << record;
        }
        EXPECT_EQ(quantities, c.records);
        const QStringList warnings = log_.lines().filter(QStringLiteral("WARNING : ")).mid(earlier);
        EXPECT_EQ(warnings.size(), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(warnings[0], QString::fromUtf8("WARNING : Слово \"%1\" шире графы \"Кол.\" "
                                                     "документа \"АБВГ.468332.001ПЭ3\", лист 1: "
                                                     "разорвано по краю графы; текст \"%1\";")
                                       .arg(c.quantity));
        }
    }
}

TEST_F(PartsListTest, SortedByLetterCodeThenNumberBeforeGrouping) {
    // An unsorted report: every kind under its own heading, in order; C10 after C9.
    const std::vector<Sheet> sheets = generate(
        {item().ref("VT1").name("T"), item().ref("R3").name("R3"), item().ref("C10"),
         item().ref("R2").name("R2"), item().ref("R1").name("R1"), item().ref("C9").name("C9")});
    EXPECT_EQ(rowsOf(sheets.at(0)),
              heading(270, "Конденсаторы") +
                  Sheet({QStringLiteral("22 262 C9"), QStringLiteral("52 262 C9"),
                         QStringLiteral("110 262 S"), QStringLiteral("153 262 1")}) +
                  row(254, "C10") + heading(238, "Резисторы") +
                  Sheet({QStringLiteral("22 230 R1"), QStringLiteral("52 230 R1"),
                         QStringLiteral("110 230 S"), QStringLiteral("153 230 1"),
                         QStringLiteral("22 222 R2"), QStringLiteral("52 222 R2"),
                         QStringLiteral("110 222 S"), QStringLiteral("153 222 1"),
                         QStringLiteral("22 214 R3"), QStringLiteral("52 214 R3"),
                         QStringLiteral("110 214 S"), QStringLiteral("153 214 1")}) +
                  heading(198, "Транзисторы") +
                  Sheet({QStringLiteral("22 190 VT1"), QStringLiteral("52 190 T"),
                         QStringLiteral("110 190 S"), QStringLiteral("153 190 1")}));
}

TEST_F(PartsListTest, AlikeNeighboursShareARowWithTheirRange) {
    // Rows of designators with their quantities; a row is broken by a gap in the numbers, by
    // another name, explanation, supply document or note, by a mark "*" on one of two parts
    // (adjusted parts keep the mark on both ends of their range), and by another kind.
    const struct {
        std::vector<Element> elements;
        std::vector<const char*> rows;  // "designators quantity" per row
    } cases[] = {
        {{item().ref("C1"), item().ref("C2"), item().ref("C3"), item().ref("C4"), item().ref("C5")},
         {"C1...C5 5"}},
        {{item().ref("C2"), item().ref("C1")}, {"C1, C2 2"}},
        {{item().ref("C1"), item().ref("C2"), item().ref("C4"), item().ref("C5")},
         {"C1, C2 2", "C4, C5 2"}},
        {{item().ref("C1"), item().ref("C2").name("M"), item().ref("C3")},
         {"C1 1", "C2 1", "C3 1"}},
        {{item().ref("C1"), item().ref("C2").explanation("E")}, {"C1 1", "C2 1"}},
        {{item().ref("C1"), item().ref("C2").supply("T")}, {"C1 1", "C2 1"}},
        {{item().ref("C1"), item().ref("CC2")}, {"C1 1", "CC2 1"}},
        {{item().ref("C1").note("N"), item().ref("C2").note("N")}, {"C1, C2 2"}},
        {{item().ref("C1").note("N"), item().ref("C2")}, {"C1 1", "C2 1"}},
        // Marked pairs and ranges are wider than the column: they continue on the next row.
        {{item().ref("R1").adjusted(), item().ref("R2").adjusted()}, {"R1*, 2", "R2*"}},
        {{item().ref("R1").adjusted(), item().ref("R2").adjusted(), item().ref("R3").adjusted()},
         {"R1*... 3", "R3*"}},
        {{item().ref("R1").adjusted(), item().ref("R2")}, {"R1* 1", "R2 1"}},
        // A line of several designators joins its neighbours: C1, then C2 to C4, then C5.
        {{item().ref("C1"), item().ref("C2").quantity(3), item().ref("C5")}, {"C1...C5 5"}},
    };
    for (const auto& c : cases) {
        QStringList rows;
        QStringList ys;  // the y of each row's designators
        for (const QString& record : rowsOf(generate(c.elements).at(0))) {
            const QString y = record.section(QLatin1Char(' '), 1, 1);
            if (record.startsWith(QLatin1String("22 "))) {
                rows << record.section(QLatin1Char(' '), 2);
                ys << y;
            } else if (record.startsWith(QLatin1String("153 ")) && ys.contains(y)) {
                rows[ys.indexOf(y)] += QLatin1Char(' ') + record.section(QLatin1Char(' '), 2);
            }
        }
        QStringList expected;
        for (const char* r : c.rows)
            expected << QString::fromUtf8(r);
        EXPECT_EQ(rows, expected);
    }
    // With separate rows, every line keeps its own.
    QStringList separate;
    for (const QString& record :
         rowsOf(generateSeparate({item().ref("C1"), item().ref("C2"), item().ref("C3").quantity(2)})
                    .at(0))) {
        if (record.startsWith(QLatin1String("22 ")))
            separate << record.section(QLatin1Char(' '), 2);
    }
    EXPECT_EQ(separate,
              QStringList({QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3, C4")}));
}

TEST_F(PartsListTest, LineRunningIntoAnotherLinesDesignatorIsNamedWithIt) {
    generate({item().ref("A2").name("Модуль"), item().ref("A1").quantity(2).name("Модуль")});
    EXPECT_EQ(log_.lines().filter(QStringLiteral("WARNING : ")),
              QStringList{QString::fromUtf8(
                  "WARNING : Позиционное обозначение A2 блока \"АБВГ.468332.001\" дают две "
                  "строки: \"A1\" (количество 2, Модуль) и \"A2\" (количество 1, Модуль);")});
}

TEST_F(PartsListTest, TextsTooWideForTheirColumnContinueOnTheNextRows) {
    const QString longName =
        QString::fromUtf8("Конденсатор керамический многослойный выводной К10-17б-Н90-0,1 мкФ±20%");
    const std::vector<Sheet> sheets = generate(
        {item().ref("C1").name(longName.toUtf8().constData()).supply("ОЖО.460.107ТУ"),
         item().ref("C2").supply("АЖЯР.673546.002ТУ изм. 5"),
         item().ref("C3").supply("Vishay Intertechnology Electronic Components"),
         item().ref("C10").quantity(4).name("M"),
         item().ref("C20").name("ОченьДлинноеНаименованиеБезПробеловКотороеНеПомещается")});
    const Sheet rows = rowsOf(sheets.at(0)).mid(2);
    EXPECT_EQ(
        rows.mid(0, 13),
        Sheet({// Names break at blanks; the supply document stands behind the name's last
               // row, or on the next row when it does not fit there.
               QStringLiteral("22 262 C1"),
               QString::fromUtf8("52 262 Конденсатор керамический многослойный"),
               QString::fromUtf8("52 254 выводной К10-17б-Н90-0,1 мкФ±20%"),
               QString::fromUtf8("110 246 ОЖО.460.107ТУ"), QStringLiteral("153 262 1"),
               // Too long for its own x: it moves left, up to the name.
               QStringLiteral("22 238 C2"), QStringLiteral("52 238 N"),
               QString::fromUtf8("90 238 АЖЯР.673546.002ТУ изм. 5"), QStringLiteral("153 238 1"),
               // Wider than the column: broken at blanks from the name's x on.
               QStringLiteral("22 230 C3"), QStringLiteral("52 230 N"),
               QString::fromUtf8("52 222 Vishay Intertechnology Electronic"),
               QString::fromUtf8("52 214 Components")}));
    // A range wider than its column breaks after its "...".
    EXPECT_EQ(rows.mid(14, 3), Sheet({QStringLiteral("22 206 C10..."), QStringLiteral("22 198 C13"),
                                      QStringLiteral("52 206 M")}));
    // A word wider than the column is broken at its edge, with a warning.
    EXPECT_EQ(rows.value(20), QString::fromUtf8("52 190 ОченьДлинноеНаименованиеБезПробеловКотор"));
    EXPECT_EQ(log_.lines().filter(QStringLiteral("WARNING : ")),
              QStringList{QString::fromUtf8(
                  "WARNING : Слово \"ОченьДлинноеНаименованиеБезПробеловКотороеНеПомещается\" "
                  "шире графы \"Наименование\" документа \"АБВГ.468332.001ПЭ3\", лист 1: "
                  "разорвано по краю графы; текст "
                  "\"ОченьДлинноеНаименованиеБезПробеловКотороеНеПомещается\";")});
}

TEST_F(PartsListTest, ExplanationTakesARowOfItsOwn) {
    const std::vector<Sheet> sheets =
        generate({item().ref("DD1").explanation("Explained"), item().ref("DD2").name("M")});
    EXPECT_EQ(rowsOf(sheets.at(0)),
              row(270, "DD1") + Sheet({QStringLiteral("52 262 Explained"),
                                       QStringLiteral("22 254 DD2"), QStringLiteral("52 254 M"),
                                       QStringLiteral("110 254 S"), QStringLiteral("153 254 1")}));
}

TEST_F(PartsListTest, EmptyTextsGetNoRecord) {
    generate({item().ref("DD1").name("").supply("")});
    const QByteArray bytes = readFile(output());
    EXPECT_FALSE(bytes.contains("\"\" (textStyleRef"));
    EXPECT_TRUE(bytes.contains("(text (pt 22 270) \"DD1\" (textStyleRef \"GostB-12\"))\r\n"));
}

TEST_F(PartsListTest, BackslashesAndQuotesOfTheInputAreEscapedAndQuotesLogged) {
    generate({item().ref("DD1").name("Микросхема \"Элтех\"").supply("АЕЯР ТУ\\2")});
    const QByteArray bytes = readFile(output());
    EXPECT_TRUE(bytes.contains(cp1251(QString::fromUtf8(
        "(text (pt 52 270) \"Микросхема \\\"Элтех\\\"\" (textStyleRef \"GostB-12\"))\r\n"))));
    EXPECT_TRUE(bytes.contains(cp1251(QString::fromUtf8(
        "(text (pt 110 270) \"АЕЯР ТУ\\\\2\" (textStyleRef \"GostB-12\"))\r\n"))));
    EXPECT_EQ(log_.lines().filter(QStringLiteral("WARNING : ")),
              QStringList{QString::fromUtf8(
                  "WARNING : Текст \"Микросхема \"Элтех\"\" содержит двойную кавычку; в документ "
                  "она записана как \\\", но прочтёт ли P-CAD её так, не проверено; замените её "
                  "на « »;")});
}

TEST_F(PartsListTest, UnknownLettersStartAGroupWithoutHeading) {
    const std::vector<Sheet> sheets =
        generate({item().ref("C1"), item().ref("DD1"), item().ref("XS1")});
    EXPECT_EQ(rowsOf(sheets.at(0)),
              heading(270, "Конденсаторы") + row(262, "C1") + row(246, "DD1") + row(230, "XS1"));
}

TEST_F(PartsListTest, CompoAndQuantityZeroGetNoRow) {
    // Neither a row nor a group: C2 with quantity 0 and COMPO1 leave no trace.
    const std::vector<Sheet> sheets =
        generate({item().ref("C1"), item().ref("C2").quantity(0), item().ref("C3"),
                  item().ref("COMPO1"), item().ref("R1")});
    EXPECT_EQ(rowsOf(sheets.at(0)), heading(270, "Конденсаторы") + row(262, "C1") + row(254, "C3") +
                                        heading(238, "Резисторы") + row(230, "R1"));
}

TEST_F(PartsListTest, NewGroupOnTheFirstSheetNeedsSixFreeRows) {
    // 17 capacitors leave y at 126: the resistors still start on sheet 1.
    std::vector<Sheet> sheets = generateSeparate(run("C", 17) + run("R", 1));
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(rowsOf(sheets[0]).mid(2 + 17 * 4), heading(118, "Резисторы") + row(110, "R1"));

    // 18 leave it at 118: they start at the top of sheet 2, with no blank row.
    sheets = generateSeparate(run("C", 18) + run("R", 1));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(rowsOf(sheets[0]).size(), 2 + 18 * 4);
    EXPECT_EQ(rowsOf(sheets[1]), heading(270, "Резисторы") + row(262, "R1"));
}

TEST_F(PartsListTest, NewGroupOnLaterSheetsNeedsSixFreeRows) {
    // Sheet 2 starts with DD25; 23 more rows leave y at 86, 24 leave it at 78 (still room),
    // 25 at 70 (the group moves on).
    for (int rows : {23, 24, 25}) {
        const std::vector<Sheet> sheets = generateSeparate(run("DD", 24 + rows) + run("R", 1));
        const bool fits = rows <= 24;
        ASSERT_EQ(sheets.size(), fits ? 2u : 3u) << rows;
        const int y = 270 - rows * 8;
        if (fits)
            EXPECT_EQ(rowsOf(sheets[1]).mid(rows * 4),
                      heading(y - 8, "Резисторы") + row(y - 16, "R1"));
        else
            EXPECT_EQ(rowsOf(sheets[2]), heading(270, "Резисторы") + row(262, "R1"));
    }
}

TEST_F(PartsListTest, SheetsHold24And30RowsWithATitleBlockOnEach) {
    const std::vector<Sheet> sheets = generateSeparate(run("DD", 24 + 30 + 1));
    ASSERT_EQ(sheets.size(), 3u);
    Sheet first, second;
    for (int i = 0; i < 24; ++i)
        first += row(270 - 8 * i, QStringLiteral("DD%1").arg(1 + i).toUtf8().constData());
    for (int i = 0; i < 30; ++i)
        second += row(270 - 8 * i, QStringLiteral("DD%1").arg(25 + i).toUtf8().constData());
    EXPECT_EQ(rowsOf(sheets[0]), first);
    EXPECT_EQ(rowsOf(sheets[1]), second);
    EXPECT_EQ(rowsOf(sheets[2]), row(270, "DD55"));
    // Sheet 1 (form 2): "Лист" and graph 1; later sheets (form 2a): designation and number.
    EXPECT_EQ(titleBlockOf(sheets[0]),
              Sheet({QStringLiteral("177.5 22.5 1 [small] Center"),
                     QString::fromUtf8("120 17.5 Перечень элементов Center")}));
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(titleBlockOf(sheets[i]),
                  Sheet({QString::fromUtf8("117 10 АБВГ.468332.001ПЭ3 [18]"),
                         QStringLiteral("199 7 %1").arg(i + 1)}));
    }
}

TEST_F(PartsListTest, ProductNameInGraphOneTakesUpToTwoLinesOverTheKind) {
    const struct {
        const char* name;
        std::vector<const char*> graph1;
        int warnings;
    } cases[] = {
        {"Блок управления",
         {"120 21 Блок управления Center", "120 14 Перечень элементов Center"},
         0},
        {"Блок управления приводом вентиляционной заслонки",
         {"120 24.5 Блок управления приводом Center", "120 17.5 вентиляционной заслонки Center",
          "120 10.5 Перечень элементов Center"},
         0},
        {"Блок управления приводом заслонки вентиляционной установки главного корпуса",
         {"120 24.5 Блок управления приводом Center",
          "120 17.5 заслонки вентиляционной установки главного корпуса Center",
          "120 10.5 Перечень элементов Center"},
         1},
    };
    for (const auto& c : cases) {
        const int before = log_.lines().filter(QStringLiteral("WARNING : ")).size();
        const std::vector<Sheet> sheets =
            generate({item().ref("C1")}, PartsListOptions(), QString::fromUtf8(c.name));
        Sheet expected;
        for (const char* line : c.graph1)
            expected << QString::fromUtf8(line);
        EXPECT_EQ(titleBlockOf(sheets.at(0)), expected) << c.name;
        EXPECT_EQ(log_.lines().filter(QStringLiteral("WARNING : ")).size() - before, c.warnings)
            << c.name;
    }
}

TEST_F(PartsListTest, GroupRunningOverASheetContinuesWithoutHeading) {
    const std::vector<Sheet> sheets = generateSeparate(run("C", 25));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(rowsOf(sheets[0]).size(), 2 + 23 * 4);  // heading, C1 to C23 (y 262 to 86)
    EXPECT_EQ(rowsOf(sheets[1]), row(270, "C24") + row(262, "C25"));
}

TEST_F(PartsListTest, TwoRowElementThatDoesNotFitMovesToTheNextSheet) {
    // On sheet 1 the 24th row would start at y 86; on sheet 2 the 30th at y 38.
    const Element explained = item().ref("DD99").explanation("E");
    std::vector<Sheet> sheets = generateSeparate(run("DD", 23) + std::vector<Element>{explained});
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(rowsOf(sheets[0]).size(), 23 * 4);
    EXPECT_EQ(rowsOf(sheets[1]), row(270, "DD99") + Sheet({QStringLiteral("52 262 E")}));

    sheets = generateSeparate(run("DD", 24 + 29) + std::vector<Element>{explained});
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
