// The names of the outputs, through the real program: decimal numbers that would put control
// characters into file names or the console, and projects whose outputs would share a name.

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include "project_folder.h"
#include "test_support.h"

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

class OutputNames : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(folder_.copyCanvases());
    }
    /// A report of one resistor whose name tells the report apart.
    static QString report(const char* name) {
        return u("\"R1\"@\"1\"@\"\\Р1-12 %1\\ТУ\"\n").arg(u(name));
    }
    /// An output's path as the run names it.
    QString logged(const QString& name) const {
        return folder_.projectDir() + QStringLiteral("/../out/") + name;
    }
    /// A project line as the log names it.
    QString entry(const char* report, const QString& number) const {
        return folder_.reportPath(u(report)) + QStringLiteral(" = ") + number;
    }

    ProjectFolder folder_;
};

TEST_F(OutputNames, ControlCharactersAreRefusedInDecimalNumbersAndEscapedOnTheConsole) {
    const struct {
        const char* what;
        QString character;
        const char* shown;
    } cases[] = {
        {"escape (a terminal's commands)", QStringLiteral("\x1B[31m"), "\\x1B[31m"},
        {"bell", QStringLiteral("\x07"), "\\x07"},
        {"carriage return", QStringLiteral("\r"), "\\x0D"},
        {"TAB", QStringLiteral("\t"), "\t"},
        {"delete", QStringLiteral("\x7F"), "\\x7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(folder_.out()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder_.out()));
        const QString number = QStringLiteral("N.") + c.character + QStringLiteral("2");
        folder_.writeProject(QStringLiteral("\"./a.bom\" \"N.1\" \"pcad\"\n\"./b.bom\" \"") +
                                 number + QStringLiteral("\" \"pcad\"\n"),
                             {{"a.bom", report("a")}, {"b.bom", report("b")}});
        const RunResult result = folder_.run();
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        // Refused as a '/' is; its documents are not made.
        const QString error =
            u("ERROR: Децимальный номер : \"%1\" содержит недопустимые символы").arg(number);
        EXPECT_TRUE(folder_.logLines().contains(error));
        EXPECT_EQ(folder_.outFiles().keys(),
                  (QStringList{QStringLiteral("N.1.sch"), u("N.1ВП.sch"), u("N.1ВП.txt"),
                               u("N.1ВП_для_заказа.txt"), u("N.1ПЭ3.sch"),
                               QStringLiteral("Tavrin_utf8.log")}));
        // The console shows the character as a text.
        const QByteArray shown =
            u("bom2eskd: ERROR: Децимальный номер : \"N.%1%2\" содержит недопустимые символы\n")
                .arg(u(c.shown), QStringLiteral("2"))
                .toUtf8();
        EXPECT_EQ(result.standardError, shown);
    }
}

TEST_F(OutputNames, ControlCharactersOfAReportLineAreEscapedOnTheConsole) {
    folder_.writeProject(QStringLiteral("\"./a.bom\" \"N.1\" \"pcad\"\n"),
                         {{"a.bom", report("a") + u("\x1B]0;title\x07›2J\n")}});
    const RunResult result = folder_.run();
    EXPECT_EQ(result.exitCode, 0);
    // Windows-1251 0x9B is a letter, not the 8-bit terminal's command introducer.
    EXPECT_EQ(result.standardError,
              u("bom2eskd: ERROR: Неверный формат строки : {\\x1B]0;title\\x07›2J}\n").toUtf8());
    EXPECT_TRUE(
        folder_.logLines().contains(u("ERROR: Неверный формат строки : {\x1B]0;title\x07›2J}")));
}

TEST_F(OutputNames, TwoOutputsOfOneNameAreAnErrorAndTheFirstStays) {
    const struct {
        const char* what;
        const char* second;
        /// The outputs refused, by name.
        QStringList refused;
    } cases[] = {
        {"a decimal number listed twice", "N.2", {u("N.2ПЭ3.sch"), u("N.2.sch")}},
        {"a block whose specification is another's parts list", "N.2ПЭ3", {u("N.2ПЭ3.sch")}},
        {"a block whose specification is the purchased-items list", "N.1ВП", {u("N.1ВП.sch")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(folder_.out()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder_.out()));
        folder_.writeProject(
            u("\"./a.bom\" \"N.1\" \"pcad\"\n\"./b.bom\" \"N.2\" \"pcad\"\n"
              "\"./c.bom\" \"%1\" \"pcad\"\n")
                .arg(u(c.second)),
            {{"a.bom", report("a")}, {"b.bom", report("b")}, {"c.bom", report("c")}});
        const RunResult result = folder_.run();
        EXPECT_EQ(result.exitCode, 2);
        QStringList errors;
        for (const QString& name : c.refused) {
            // The purchased-items list is the top block's; a block's documents are its own.
            const bool purchased = name.contains(u("ВП"));
            errors << u("ERROR: Файл \"%1\" строки %2 файла проекта (%3) не записан: это имя уже "
                        "у файла строки %4 (%5);")
                          .arg(logged(name))
                          .arg(purchased ? 1 : 3)
                          .arg(purchased ? entry("a.bom", QStringLiteral("N.1"))
                                         : entry("c.bom", u(c.second)))
                          .arg(purchased ? 3 : 2)
                          .arg(purchased ? entry("c.bom", u(c.second))
                                         : entry("b.bom", QStringLiteral("N.2")));
        }
        EXPECT_EQ(folder_.logLines().filter(QStringLiteral("ERROR")), errors);
        // The first output of each name is the one in place.
        for (const QString& name : c.refused) {
            const QByteArray first = cp1251(name.contains(u("ВП")) ? u("Р1-12 c") : u("Р1-12 b"));
            EXPECT_TRUE(readFile(folder_.out() + QLatin1Char('/') + name).contains(first))
                << name.toStdString();
        }
    }
}

}  // namespace
