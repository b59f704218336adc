// The title-block file: its values over the project's, its log section, its warnings and its
// error.

#include "input/title_block_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "element_builder.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Gives each test its own temporary folder, removed afterwards, in which the path under test is
// demo.ini.
class TitleBlockFileTest : public ::testing::Test {
  protected:
    // Takes raw bytes so that a test picks the encoding: Windows-1251 with CR LF in one, UTF-8
    // with a byte order mark and LF in another. The reader has to accept both.
    QString write(const QByteArray& bytes) {
        const QString path = dir_.path() + QStringLiteral("/demo.ini");
        writeFile(path, bytes);
        return path;
    }
    QTemporaryDir dir_;
};

// The key Наименование shows the order. [*] gives Блок, the weakest value. The first block's own
// section replaces it with Блок управления. The second block's section has no such key, so Модуль
// питания, the name of the item that refers to it in the first document, wins over Блок.
TEST_F(TitleBlockFileTest, SectionsOverrideInOrderProjectThenEveryBlockThenTheBlock) {
    const QString path =
        write(cp1251(u("; title block of the demo\r\n"
                       "[*]\r\n"
                       "Разраб. = Иванов И.И.\r\n"
                       "Организация = ООО «Вектор»\r\n"
                       "Наименование = Блок\r\n"
                       "\r\n"
                       "[АБВГ.469135.001]\r\n"
                       "  Наименование   =   Блок управления  \r\n"
                       "[АБВГ.436234.012]\r\n"
                       "Разраб. = Петров П.П.\r\n"
                       "Перв. примен. = АБВГ.000000.000\r\n"
                       "Плата = АБВГ.758726.012\r\n")));
    LogCapture log;
    input::TitleBlockFile file;
    // The list holds the known block numbers; a section for another number gives a warning instead
    // of values.
    ASSERT_TRUE(
        input::readTitleBlockFile(log, path, {u("АБВГ.469135.001"), u("АБВГ.436234.012")}, file));
    std::vector<TitleBlockValues> blocks =
        titleBlocksFromProject({blockOf("АБВГ.469135.001", {{"Модуль питания", "АБВГ.436234.012"}}),
                                blockOf("АБВГ.436234.012", {})});
    // Reading only collects the sections. The values reach the title blocks here, in place, on top
    // of those derived from the project.
    input::applyTitleBlockFile(file, blocks);
    // The top level: its own section's name over [*]'s.
    EXPECT_EQ(blocks[0].value(u("Наименование")), u("Блок управления"));
    EXPECT_EQ(blocks[0].value(u("Разраб.")), u("Иванов И.И."));
    EXPECT_EQ(blocks[0].value(u("Организация")), u("ООО «Вектор»"));
    // The power module: the project's name over [*]'s, its own section over both.
    EXPECT_EQ(blocks[1].value(u("Наименование")), u("Модуль питания"));
    EXPECT_EQ(blocks[1].value(u("Разраб.")), u("Петров П.П."));
    EXPECT_EQ(blocks[1].value(u("Перв. примен.")), u("АБВГ.000000.000"));
    EXPECT_EQ(blocks[1].value(u("Плата")), u("АБВГ.758726.012"));
    // A key from one block's section must not reach another block; a value that was not set reads
    // as empty.
    EXPECT_EQ(blocks[0].value(u("Плата")), QString());
    // Values are logged in file order, with the blanks around key and value cut off. The comment
    // line, the blank line and the section headings write nothing.
    const QStringList expected = {
        QString(),
        u("Открываем \"") + path + u("\" файл основной надписи;"),
        QStringLiteral("START {"),
        u("   [*] Разраб. = Иванов И.И."),
        u("   [*] Организация = ООО «Вектор»"),
        u("   [*] Наименование = Блок"),
        u("   [АБВГ.469135.001] Наименование = Блок управления"),
        u("   [АБВГ.436234.012] Разраб. = Петров П.П."),
        u("   [АБВГ.436234.012] Перв. примен. = АБВГ.000000.000"),
        u("   [АБВГ.436234.012] Плата = АБВГ.758726.012"),
        QStringLiteral("} END "),
    };
    EXPECT_EQ(log.lines(), expected);
}

TEST_F(TitleBlockFileTest, EveryLineItCannotUseIsAWarningWithFileAndLine) {
    const QString path = write("\xEF\xBB\xBF" + u("Разраб. = до секции\n"
                                                  "[*]\n"
                                                  "Автор = Иванов\n"
                                                  "просто текст\n"
                                                  "= пусто\n"
                                                  "[АБВГ.999999.999]\n"
                                                  "Утв. = Сидоров\n"
                                                  "[*\n"
                                                  "[*]\n"
                                                  "Утв. = Сидоров С.С.\n")
                                                    .toUtf8());
    LogCapture log;
    input::TitleBlockFile file;
    ASSERT_TRUE(input::readTitleBlockFile(log, path, {u("АБВГ.469135.001")}, file));
    // Lines are counted from 1 with the headings included, so Автор, just below the first [*], is
    // at 3.
    const QString at = u("WARNING : Файл \"") + path + u("\", строка ");
    const QStringList expected = {
        QString(),
        u("Открываем \"") + path + u("\" файл основной надписи;"),
        QStringLiteral("START {"),
        at + u("1: строка не понята: \"Разраб. = до секции\";"),
        at + u("3: неизвестный ключ \"Автор\";"),
        at + u("4: строка не понята: \"просто текст\";"),
        at + u("5: строка не понята: \"= пусто\";"),
        at + u("6: неизвестный блок \"АБВГ.999999.999\";"),
        at + u("8: строка не понята: \"[*\";"),
        u("   [*] Утв. = Сидоров С.С."),
        QStringLiteral("} END "),
    };
    EXPECT_EQ(log.lines(), expected);
    // The one value is Утв. = Сидоров С.С. from the second [*]; the Сидоров under the unknown
    // block is stored nowhere.
    EXPECT_EQ(file.everyBlock.size(), 1u);
    EXPECT_TRUE(file.byBlock.empty());
}

TEST_F(TitleBlockFileTest, AFileThatCannotBeReadIsAnError) {
    // A folder where the file should be: it exists, but cannot be read as a file.
    const QString path = dir_.path() + QStringLiteral("/demo.ini");
    ASSERT_TRUE(QDir().mkpath(path));
    LogCapture log;
    input::TitleBlockFile file;
    EXPECT_FALSE(input::readTitleBlockFile(log, path, {}, file));
    // The error is the whole log: no opening line and no "START {" come before it.
    EXPECT_EQ(log.lines(),
              QStringList{u("ERROR: Не могу открыть \"") + path + u("\" файл основной надписи;")});
}

}  // namespace
