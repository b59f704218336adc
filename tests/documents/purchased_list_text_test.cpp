/*
 * Checks the two text lists made from purchased elements, first as bytes and then as files. The
 * plain list has a line for each element, while the order list adds up neighbouring elements that
 * differ only in block and quantity, under a header. The file tests share a fixture with temporary
 * folders, build a generator on a run context, and compare its return values, the log and the
 * files on disk. Sorting and merging are done before the generator, by orderPurchasedList; the
 * list functions keep the order they are given.
 */
#include "documents/purchased_list_text.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "base/run_log.h"
#include "documents/purchased_list_generator.h"
#include "documents/purchased_list_order.h"
#include "purchased_fixture.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

// Seven column names separated by tabs; the rows of the order list have as many fields, so those
// without a value still need their tabs.
const char kOrderHeader[] =
    "Наименование\tОбозначение\tФирма/ТУ\tКод группы\tКоличество\tПримечание\tЦена\r\n";

TEST(PurchasedTextList, OneLinePerElementWithSixFields) {
    const std::vector<Element> list = {
        item().letters("R").name("N").supply("S").block(u("АБВГ.668374.050")).quantity(3),
        item().letters("R").name("N").supply("S").block(u("АБВГ.668374.060")).quantity(2),
        item()
            .letters("C")
            .name("К10-17")
            .explanation("0,1 мкФ")
            .supply("ОЖ0.460.107ТУ")
            .quantity(4),
    };
    // The fields are letters, name, explanation, supply text, block and quantity. An empty
    // explanation leaves two tabs in a row, so the later fields keep their places. The same
    // resistor in two blocks stays on two lines.
    EXPECT_EQ(purchasedTextList(list),
              cp1251(u("R\tN\t\tS\tАБВГ.668374.050\t3\r\n"
                       "R\tN\t\tS\tАБВГ.668374.060\t2\r\n"
                       "C\tК10-17\t0,1 мкФ\tОЖ0.460.107ТУ\tАБВГ.468000.001\t4\r\n")));
}

TEST(PurchasedOrderList, AddsUpOnlyDirectlyFollowingBlocks) {
    const std::vector<Element> list = {
        item().letters("R").name("N").supply("S").block(u("АБВГ.668374.050")).quantity(3),
        item().letters("R").name("N").supply("S").block(u("АБВГ.668374.060")).quantity(2),
        item().letters("R").name("N").explanation("E").supply("S").block(
            u("АБВГ.668374.050")),  // other explanation between
        item().letters("R").name("N").supply("S").block(u("АБВГ.668374.070")).quantity(7),
        item().letters("C").name("К10-17").explanation("0,1 мкФ").quantity(4),
    };
    // The first two elements differ only in block and give 3 + 2 = 5. The one with an explanation
    // breaks the run, so the later 7 gets its own line although its name and supply text match the
    // first. Name and explanation are joined without a space, hence NE.
    EXPECT_EQ(purchasedOrderList(list),
              cp1251(u(kOrderHeader) + u("Резистор\tN\tS\t\t5\t\t\r\n"
                                         "Резистор\tNE\tS\t\t1\t\t\r\n"
                                         "Резистор\tN\tS\t\t7\t\t\r\n"
                                         "Конденсатор\tК10-170,1 мкФ\tТУ\t\t4\t\t\r\n")));
}

TEST(PurchasedOrderList, KindWordsOfTheOrderList) {
    const struct {
        const char* letters;
        const char* first;
    } cases[] = {
        {"C", "Конденсатор"}, {"R", "Резистор"}, {"D", "Микросхема"}, {"VT", "Транзистор"},
        {"VD", "Диод"},       {"L", "Дроссель"}, {"COMPO", "COMPO"},  {"X", "X"},
        {"DD", "DD"},         {"c", "c"},
    };
    // Letters without a kind word stand in the first column themselves; lowercase c is not taken
    // for C.
    for (const auto& c : cases) {
        const QString text =
            fromCp1251(purchasedOrderList({item().letters(c.letters).name("N").supply("S")}));
        EXPECT_EQ(text, u(kOrderHeader) + u(c.first) + u("\tN\tS\t\t1\t\t\r\n")) << c.letters;
    }
    // The kind a netlist names: the table's word for a kind it knows, else its own singular.
    const struct {
        const char* letters;
        const char* singular;
        const char* plural;
        const char* first;
    } named[] = {
        {"DA", "Микросхема", "Микросхемы", "Микросхема"},
        {"DA", "", "микросхемы", "Микросхема"},
        {"XP", "Вилка", "Вилки", "Вилка"},
        {"XP", "", "Вилки", "XP"},
    };
    // The plural alone is enough for a kind the table knows, and its case doesn't matter:
    // микросхемы gives Микросхема. For an unknown kind the singular is used as given, and without
    // a singular the letters XP remain.
    for (const auto& c : named) {
        const QString text = fromCp1251(purchasedOrderList(
            {item().letters(c.letters).kind(c.singular, c.plural).name("N").supply("S")}));
        EXPECT_EQ(text, u(kOrderHeader) + u(c.first) + u("\tN\tS\t\t1\t\t\r\n")) << c.plural;
    }
}

TEST(PurchasedLists, EmptyList) {
    EXPECT_TRUE(purchasedTextList({}).isEmpty());
    // The order list keeps its header even when there is nothing to order, whereas the plain list
    // has no bytes at all.
    EXPECT_EQ(purchasedOrderList({}), cp1251(u(kOrderHeader)));
}

/// A project folder with its "out" folder beside it.
class PurchasedListFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Has to exist even though nothing is written into it: the output path goes through this
        // folder and back up, and a file system that follows each part of a path needs it there.
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("project")));
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("out")));
        projectDir_ = dir_.path() + QStringLiteral("/project");
        canvasDir_ = dir_.path() + QStringLiteral("/canvas");
    }
    /// A run that logs into `log`, its output folder named as a run names it.
    sheets::RunContext run(RunLog& log) const {
        return {log, {projectDir_ + QStringLiteral("/../out")}, canvasDir_};
    }

    QTemporaryDir dir_;
    QString projectDir_;
    QString canvasDir_;
};

TEST_F(PurchasedListFiles, WritesBothListsFromTheMergedList) {
    const std::vector<Element> expanded = {
        item().letters("R").name("N").supply("S").block(subBlock(1)).quantity(2),
        item().letters("C").name("К10-17"),
        item()
            .letters("R")
            .name("N")
            .supply("S")
            .block(subBlock(1))
            .quantity(3),  // the same resistor in the same block
        item().letters("R").name("N").supply("S").block(subBlock(2)),
    };
    const QString out = dir_.path() + QStringLiteral("/out/");
    // An earlier file of the same name is put in place to show that writing replaces its content.
    writeFile(out + topBlock() + u("ВП.txt"), "old");
    LogCapture log;
    const std::vector<Element> purchased = orderPurchasedList(expanded);
    // The local variable hides the method of the same name, so the call needs this->.
    const sheets::RunContext run = this->run(log);
    PurchasedListGenerator generator(run, purchased, topBlock());
    EXPECT_EQ(generator.textListPath(), projectDir_ + u("/../out/АБВГ.468000.001ВП.txt"));
    EXPECT_EQ(generator.orderListPath(),
              projectDir_ + u("/../out/АБВГ.468000.001ВП_для_заказа.txt"));
    EXPECT_EQ(generator.sheetPath(), projectDir_ + u("/../out/АБВГ.468000.001ВП.sch"));
    generator.writeSheet();
    // Remembers where the lines of writeSheet end, so that just the messages of the two lists are
    // compared below.
    const int sectionEnd = log.lines().size();
    EXPECT_TRUE(generator.writeTextList());
    EXPECT_TRUE(generator.writeOrderList());

    // The two resistors of the first sub-block were merged to 2 + 3 = 5, and the second sub-block
    // keeps its own line.
    EXPECT_EQ(readFile(out + topBlock() + u("ВП.txt")),
              cp1251(u("C\tК10-17\t\tТУ\tАБВГ.468000.001\t1\r\n") + u("R\tN\t\tS\t") + subBlock(1) +
                     u("\t5\r\n") + u("R\tN\t\tS\t") + subBlock(2) + u("\t1\r\n")));
    // Here the blocks are added up as well: 5 + 1 = 6.
    EXPECT_EQ(readFile(out + topBlock() + u("ВП_для_заказа.txt")),
              cp1251(u(kOrderHeader) + u("Конденсатор\tК10-17\tТУ\t\t1\t\t\r\n") +
                     u("Резистор\tN\tS\t\t6\t\t\r\n")));
    EXPECT_EQ(log.lines().mid(sectionEnd),
              (QStringList{u("Создаём \"") + generator.textListPath() + u("\" файл"),
                           u("Закрываем \"") + generator.textListPath() + u("\" файл"),
                           u("Создаём \"") + generator.orderListPath() + u("\" файл"),
                           u("Закрываем \"") + generator.orderListPath() + u("\" файл")}));
}

TEST_F(PurchasedListFiles, ListThatCannotBeCreatedIsReportedAndTheOtherIsWritten) {
    std::vector<Element> purchased = {item().letters("R").name("N")};
    LogCapture log;
    const sheets::RunContext run = this->run(log);
    PurchasedListGenerator generator(run, purchased, topBlock());
    // A file can't be created where a folder of that name stands, so opening the plain list fails.
    ASSERT_TRUE(QDir().mkpath(generator.textListPath()));  // a folder stands in the way
    EXPECT_FALSE(generator.writeTextList());
    EXPECT_TRUE(generator.writeOrderList());
    // When creation fails, the error takes the place of both the creating and the closing message.
    EXPECT_EQ(
        log.lines(),
        (QStringList{u("ERROR: Не могу создать \"") + generator.textListPath() + u("\" файл;"),
                     u("Создаём \"") + generator.orderListPath() + u("\" файл"),
                     u("Закрываем \"") + generator.orderListPath() + u("\" файл")}));
    EXPECT_FALSE(readFile(generator.orderListPath()).isEmpty());
}

TEST_F(PurchasedListFiles, FailedWriteLeavesTheEarlierFileAndIsReported) {
    std::vector<Element> purchased = {item().letters("R").name("N")};
    LogCapture log;
    // The test fault hook: the commit of the .txt lists fails after their bytes were written.
    files::CommitBatch commits(nullptr, QStringLiteral(".txt"));
    // Not const, unlike in the other tests, because the failing commit batch is set on it before
    // the generator is built.
    sheets::RunContext run = this->run(log);
    run.commits = &commits;
    PurchasedListGenerator generator(run, purchased, topBlock());
    writeFile(generator.textListPath(), "earlier\r\n");
    EXPECT_FALSE(generator.writeTextList());
    // The file was opened, so the creating and closing messages are both there, with the error
    // between them.
    EXPECT_EQ(
        log.lines(),
        (QStringList{u("Создаём \"") + generator.textListPath() + u("\" файл"),
                     u("ERROR: Не могу записать \"") + generator.textListPath() + u("\" файл;"),
                     u("Закрываем \"") + generator.textListPath() + u("\" файл")}));
    EXPECT_EQ(readFile(generator.textListPath()), QByteArray("earlier\r\n"));
    // Just the earlier file is left in the folder: the failed write leaves no partial or temporary
    // file beside it.
    EXPECT_EQ(QDir(dir_.path() + QStringLiteral("/out")).entryList(QDir::Files).size(), 1);
}

}  // namespace
