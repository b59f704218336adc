// Inputs that push the program's numbers and logs to their bounds, through the real program:
// quantities multiplied through the block hierarchy past 32 and 64 bits; projects whose log
// would grow with the square of their items or with the copies of their blocks.

#include <QFileInfo>
#include <QMap>

#include <functional>

#include <gtest/gtest.h>

#include "check/similarity.h"

#include "project_folder.h"
#include "test_support.h"

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// Three blocks, N.1 holding N.2, N.2 holding N.3.
const char kThreeLevels[] =
    "\"./top.bom\" \"N.1\" \"pcad\"\n"
    "\"./mid.bom\" \"N.2\" \"pcad\"\n"
    "\"./low.bom\" \"N.3\" \"pcad\"\n";

class Quantities : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(folder_.copyCanvases());
    }
    void writeProject(const char* top, const char* mid, const char* low) {
        folder_.writeProject(u(kThreeLevels),
                             {{"top.bom", u(top)}, {"mid.bom", u(mid)}, {"low.bom", u(low)}});
    }
    QByteArray out(const char* name) const {
        return readFile(folder_.out() + QLatin1Char('/') + u(name));
    }

    ProjectFolder folder_;
};

TEST_F(Quantities, AProductPastTwoToTheThirtySecondIsPrintedWhole) {
    // 70,000 × 70,000 = 4,900,000,000 capacitors (a 32-bit product would be 605,032,704).
    writeProject("\"A1\"@\"70000\"@\"\\Плата\\N.2\"\n",
                 "\"A1\"@\"70000\"@\"\\Ячейка\\N.3\"\n\"R1\"@\"3\"@\"\\Р1-12\\ТУ\"\n",
                 "\"C1\"@\"1\"@\"\\К10-17\\ТУ\"\n");
    const RunResult result = folder_.run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    EXPECT_EQ(out("N.1ВП.txt"), cp1251(u("C\tК10-17\t\tТУ\tN.3\t4900000000\r\n"
                                         "R\tР1-12\t\tТУ\tN.2\t210000\r\n")));
    EXPECT_EQ(out("N.1ВП_для_заказа.txt"),
              cp1251(u("Наименование\tОбозначение\tФирма/ТУ\tКод группы\tКоличество\tПримечание"
                       "\tЦена\r\n"
                       "Конденсатор\tК10-17\tТУ\t\t4900000000\t\t\r\n"
                       "Резистор\tР1-12\tТУ\t\t210000\t\t\r\n")));
    // Ten digits are wider than the sheet's quantity columns even in the small letters: each
    // is broken at the column's edge, with its warning.
    const QByteArray sheet = out("N.1ВП.sch");
    EXPECT_TRUE(sheet.contains("(pt 328 251) \"4900000\"") &&
                sheet.contains("(pt 328 243) \"000\""))
        << sheet.toStdString();
    EXPECT_TRUE(folder_.logLines().contains(
        u("WARNING : Слово \"4900000000\" шире графы \"Количество всего\" документа \"N.1ВП\", "
          "лист 1: разорвано по краю графы; текст \"4900000000\";")));
    EXPECT_TRUE(folder_.logLines().contains(
        u("   входит блок \"Ячейка   N.3\"   в количестве 4900000000 экз.")));
}

TEST_F(Quantities, AQuantityPastWhatTheListPrintsIsAnErrorAndTheListIsKept) {
    // (2^31 - 1)^2 copies of N.3 for each of its references in N.2.
    const struct {
        const char* what;
        const char* mid;
        const char* error;
    } cases[] = {
        {"three references: 3 (2^31 - 1)^2 in one block",
         "\"A1\"@\"2147483647\"@\"\\Ячейка\\N.3\"\n\"A2\"@\"2147483647\"@\"\\Ячейка\\N.3\"\n"
         "\"A3\"@\"2147483647\"@\"\\Ячейка\\N.3\"\n",
         "ERROR: Количество элемента \"C   К10-17   ТУ\" в блоке \"N.3\" больше "
         "9223372036854775807; ведомость покупных и её списки не записаны;"},
        {"two references and the same capacitor in N.2: each fits, the total does not",
         "\"A1\"@\"2147483647\"@\"\\Ячейка\\N.3\"\n\"A2\"@\"2147483647\"@\"\\Ячейка\\N.3\"\n"
         "\"C1\"@\"5\"@\"\\К10-17\\ТУ\"\n",
         "ERROR: Общее количество элемента \"C   К10-17   ТУ\" больше 9223372036854775807; "
         "ведомость покупных и её списки не записаны;"},
    };
    const char* const purchasedLists[] = {"N.1ВП.sch", "N.1ВП.txt", "N.1ВП_для_заказа.txt"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeProject("\"A1\"@\"2\"@\"\\Плата\\N.2\"\n", "\"A1\"@\"3\"@\"\\Ячейка\\N.3\"\n",
                     "\"C1\"@\"1\"@\"\\К10-17\\ТУ\"\n");
        ASSERT_EQ(folder_.run().exitCode, 0);
        const QMap<QString, QByteArray> before = folder_.outFiles();
        writeProject("\"A1\"@\"2147483647\"@\"\\Плата\\N.2\"\n", c.mid,
                     "\"C1\"@\"1\"@\"\\К10-17\\ТУ\"\n");
        const RunResult result = folder_.run();
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.standardError.contains(QByteArray("bom2eskd: ") + c.error));
        EXPECT_EQ(folder_.logLines().filter(QStringLiteral("ERROR")), QStringList{u(c.error)});
        const QMap<QString, QByteArray> after = folder_.outFiles();
        for (const char* name : purchasedLists)
            EXPECT_EQ(after.value(u(name)), before.value(u(name))) << name;
        // The blocks' own documents are written.
        EXPECT_NE(after.value(u("N.2ПЭ3.sch")), before.value(u("N.2ПЭ3.sch")));
    }
}

// ---------------------------------------------------------------------------------------
// Logs linear in the project

/// Runs of projects made of generated reports, and the size of their logs.
class PathologicalProjects : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.copyCanvases()); }

    /// Writes a project of one block whose report has `lines` lines made by `line` (from 0),
    /// runs it and returns the log's size.
    qint64 oneBlockLog(int lines, const std::function<QString(int)>& line) {
        QString report;
        for (int i = 0; i < lines; ++i)
            report += line(i) + QLatin1Char('\n');
        folder_.writeProject(QStringLiteral("\"./top.bom\" \"N.1\" \"pcad\"\n"),
                             {{"top.bom", report}});
        return runLog();
    }
    /// Writes a project of `levels` blocks N.0 ... each holding `copies` references to the
    /// next (one line per copy) and a part of its own, runs it and returns the log's size.
    qint64 levelsLog(int levels, int copies) {
        writeLevels(levels, copies);
        return runLog();
    }
    void writeLevels(int levels, int copies) {
        QString project;
        for (int level = 0; level < levels; ++level) {
            project += QStringLiteral("\"./b%1.bom\" \"N.%1\" \"pcad\"\n").arg(level);
            QString report;
            for (int c = 1; level + 1 < levels && c <= copies; ++c)
                report += QStringLiteral("\"A%1\"@\"1\"@\"\\Блок\\N.%2\"\n").arg(c).arg(level + 1);
            report += QStringLiteral("\"C1\"@\"1\"@\"\\Деталь %1\\ТУ\"\n").arg(level);
            writeFile(folder_.path(QStringLiteral("project/b%1.bom").arg(level)), cp1251(report));
        }
        writeFile(folder_.projectFile(), cp1251(project));
    }
    qint64 runLog() {
        const RunResult result = folder_.run();
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        return QFileInfo(folder_.out() + QStringLiteral("/Tavrin_utf8.log")).size();
    }
    /// The similarity warnings of the log that name `element` first, each with its partner.
    int listedPartners(const QString& element) {
        const QStringList lines = folder_.logLines();
        int listed = 0;
        for (int i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i].startsWith(u("WARNING :  Найдено сходство")) &&
                !lines[i].contains(u("сходство ещё с")) &&
                lines[i + 1].startsWith(QStringLiteral("    ") + element))
                ++listed;
        }
        return listed;
    }

    ProjectFolder folder_;
};

TEST_F(PathologicalProjects, ElementsAlikeToAllOthersGiveALogLinearInTheirNumber) {
    // A description without a backslash is all explanation: every name is empty, and an empty
    // name is inside every other. Then half the names empty, half distinct.
    const struct {
        std::function<QString(int)> line;
        /// A resistor of the report as the log names it.
        const char* resistor;
    } kinds[] = {
        {[](int i) { return QStringLiteral("\"R%1\"@\"1\"@\"Резистор %1 кОм\"").arg(i + 1); },
         "R\t   Резистор 1 кОм      N.1   1"},
        {[](int i) {
             return i % 2 ? QStringLiteral("\"R%1\"@\"1\"@\"Резистор %1 кОм\"").arg(i + 1)
                          : QStringLiteral("\"C%1\"@\"1\"@\"\\К10-17-%1\\ТУ\"").arg(i + 1);
         },
         "R\t   Резистор 2 кОм      N.1   1"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.resistor);
        const qint64 small = oneBlockLog(1000, kind.line);
        const qint64 large = oneBlockLog(4000, kind.line);
        // Four times the lines, about four times the log (all pairs listed: sixteen times).
        EXPECT_LT(large, 4.4 * small) << small << " then " << large;
        // The resistor alike to all others: ten partners listed, then how many more there are.
        const QString resistor = u(kind.resistor);
        EXPECT_EQ(listedPartners(resistor), kListedSimilarPartners);
        const QStringList lines = folder_.logLines();
        const QString more =
            u("WARNING :  Найдено сходство ещё с 3989 элементами (перечислены "
              "первые 10) :");
        int summaries = 0;
        for (int i = 0; i + 1 < lines.size(); ++i)
            summaries += lines[i] == more && lines[i + 1] == QStringLiteral("    ") + resistor;
        EXPECT_EQ(summaries, 1);
    }
}

TEST_F(PathologicalProjects, ManyCopiesOfABlockGiveALogLinearInTheProject) {
    // Two copies at every level: the deepest of 18 levels is expanded 2^17 times.
    const qint64 small = levelsLog(14, 2);
    const qint64 large = levelsLog(18, 2);
    // Without a bound each two levels more would make four times the log.
    EXPECT_LT(large, 2 * small) << small << " then " << large;
    const QStringList lines = folder_.logLines();
    EXPECT_EQ(lines.filter(u("   входит блок \"Блок   N.17\"")).size(), 1000);
    EXPECT_TRUE(
        lines.contains(u("Ещё 130072 включений блока \"N.17\" (в количестве 130072 экз. "
                         "всего) не перечислены: перечисляются первые 1000;")));
    // Every copy's part is counted all the same.
    EXPECT_TRUE(readFile(folder_.out() + u("/N.0ВП.txt"))
                    .contains(cp1251(u("C\tДеталь 17\t\tТУ\tN.17\t131072\r\n"))));
}

TEST_F(PathologicalProjects, AHierarchyTooLargeToExpandKeepsTheEarlierPurchasedList) {
    levelsLog(3, 2);
    const QMap<QString, QByteArray> before = folder_.outFiles();
    // Four copies at each of 13 levels: 4^12 copies of the deepest block alone, from 49 lines.
    writeLevels(13, 4);
    const RunResult result = folder_.run();
    EXPECT_EQ(result.exitCode, 2);
    const QString error =
        u("ERROR: Иерархия блоков при раскрытии даёт больше 16777216 "
          "элементов; ведомость покупных и её списки не записаны;");
    EXPECT_TRUE(folder_.logLines().contains(error));
    const QMap<QString, QByteArray> after = folder_.outFiles();
    for (const char* name : {"N.0ВП.sch", "N.0ВП.txt", "N.0ВП_для_заказа.txt"})
        EXPECT_EQ(after.value(u(name)), before.value(u(name))) << name;
    EXPECT_TRUE(after.contains(u("N.12ПЭ3.sch")));
}

}  // namespace
