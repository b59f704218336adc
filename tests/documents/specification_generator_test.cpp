#include "documents/specification_generator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "base/run_log.h"
#include "specification_fixture.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

/// A project folder beside "out/", and a working folder beside "canvas/".
class SpecificationRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir().mkpath(root_.path() + QStringLiteral("/work")));
        ASSERT_TRUE(QDir().mkpath(root_.path() + QStringLiteral("/project")));
        ASSERT_TRUE(QDir().mkpath(root_.path() + QStringLiteral("/out")));
    }

    /// Writes a canvas of `sheets` sheets, each a line with "fieldSetRef" between two others.
    void writeCanvas(int sheets) {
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
    QString outputPath() const {
        return projectDir() + QStringLiteral("/../out/") + QString::fromUtf8(testBlock()) +
               QStringLiteral(".sch");
    }
    /// Runs the generator on the elements and returns the run log's lines.
    QStringList run(const std::vector<Element>& elements) {
        LogCapture log;
        SpecificationGenerator generator(log, outputs(), canvasDir(), document(elements));
        written_ = generator.run();
        return log.lines();
    }
    /// What the last run of the generator returned.
    bool written_ = false;

    QTemporaryDir root_;
};

/// The section opening of the specification's run log.
const QStringList& sectionOpening() {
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

TEST_F(SpecificationRunTest, WritesTheSheetsIntoTheCanvasAndLogsTheSection) {
    // Designators for three sheets.
    writeCanvas(4);
    const QStringList log =
        run(parts(part().letters("C").name("К10-17"), std::vector<quint32>(80, 5)));
    ASSERT_GE(log.size(), 7);
    EXPECT_EQ(log.mid(0, 6), sectionOpening());
    EXPECT_EQ(log.last(), QStringLiteral("} END "));
    EXPECT_TRUE(written_);

    const QByteArray output = readFile(outputPath());
    const QByteArray afterSecondSheet =
        "    (fieldSetRef \"(Default)\")\r\n"
        "(text (pt 35 262) \"2\" (textStyleRef \"GostB-12\"))\r\n"
        "(text (pt 113 262) \"" +
        cp1251(QString::fromUtf8("Конденсатор")) + "\" (textStyleRef \"GostB-12\"))\r\n";
    EXPECT_TRUE(output.contains(afterSecondSheet));
    EXPECT_TRUE(output.contains("(text (pt 185 110) \"C5, C5,\" (textStyleRef \"GostB-12\"))\r\n"));
    // The canvas's fourth sheet, which the document does not use, is left out.
    EXPECT_EQ(output.count("  (sheet\r\n"), 3);
    EXPECT_EQ(output.count("(fieldSetRef "), 3);
    EXPECT_TRUE(output.endsWith("))\r\n  )\r\n)\r\n"));
}

TEST_F(SpecificationRunTest, BlockWithoutElementsGetsOneSheetUnderItsDecimalNumber) {
    LogCapture unused;
    SpecificationGenerator generator(unused, outputs(), canvasDir(), document({}));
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
    EXPECT_FALSE(output.contains(cp1251(QString::fromUtf8("ПЭ3"))));
    EXPECT_TRUE(output.contains(cp1251(QString::fromUtf8("Сборочные единицы"))));
    EXPECT_FALSE(output.contains(cp1251(QString::fromUtf8("Прочие изделия"))));
    // A document of one sheet leaves "Лист" empty.
    EXPECT_FALSE(output.contains("(pt 177.5 22.5)"));
}

TEST_F(SpecificationRunTest, MissingCanvasLeavesNoOutputAndEndsTheSection) {
    const QStringList log = run(parts(part().letters("C").name("К10-17"), {1}));
    ASSERT_EQ(log.size(), 8);
    EXPECT_EQ(log.mid(0, 6), sectionOpening());
    EXPECT_EQ(log[6], QString::fromUtf8("ERROR: Не могу открыть \"sp_canvas.sch\" файл"));
    EXPECT_EQ(log[7], QStringLiteral("} END "));
    EXPECT_FALSE(written_);
    EXPECT_FALSE(QFile::exists(outputPath()));
}

}  // namespace
