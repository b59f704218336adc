// Inputs that push the program's numbers and logs to their bounds, through the real program:
// quantities multiplied through the block hierarchy past 32 and 64 bits.

#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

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
    EXPECT_TRUE(out("N.1ВП.sch").contains("\"4900000000\""));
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

}  // namespace
