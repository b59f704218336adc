// End-to-end: every text of every written document lies inside its column of the form and the
// frame (sheets/text_check.h: the canvas's cells, the lettering widths). The real program runs
// in temporary folders on the demo, on generated projects and on projects made to stress the
// columns: names of three rows and more, long supply documents, long designator lists,
// three-digit positions, large quantities, a long product name in the title block.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "documents/document_forms.h"
#include "documents/parts_list_generator.h"
#include "documents/purchased_list_generator.h"
#include "documents/specification_generator.h"
#include "pcad/schematic_reader.h"
#include "project_folder.h"
#include "sheets/text_check.h"
#include "test_support.h"

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// The title block every project gets; `[TOP]` gives the top block's product name.
QString titleBlockFile(const QString& top, const QString& productName) {
    return u("[*]\nРазраб. = Иванов И.И.\nПров. = Петров П.П.\nТ. контр. = Сидоров С.С.\n"
             "Н. контр. = Кузнецов К.К.\nУтв. = Смирнов А.А.\nОрганизация = ООО «Вектор»\n"
             "Лит. = О1\nДата = 12.25\n\n[") +
           top + u("]\nНаименование = ") + productName + u("\nПлата = АБВГ.758726.001\n");
}

/// A report line of the "pcad" format.
QString reportLine(const QString& designator, qint64 quantity, const QString& explanation,
                   const QString& name, const QString& supply) {
    return u("\"") + designator + u("\"@\"") + QString::number(quantity) + u("\"@\"") +
           explanation + u("\\") + name + u("\\") + supply + u("\"\n");
}

/// One block of a project: its report's name, decimal number and lines.
struct Block {
    QString report;
    QString number;
    QString lines;
};

/// Writes a project of `blocks` (the first is the top block) with its title-block file.
void writeProject(const ProjectFolder& folder, const std::vector<Block>& blocks,
                  const QString& productName) {
    QString projectFile;
    for (const Block& block : blocks) {
        projectFile += u("\"./") + block.report + u("\" \"") + block.number + u("\" \"pcad\"\n");
        writeFile(folder.reportPath(block.report), cp1251(block.lines));
    }
    writeFile(folder.projectFile(), cp1251(projectFile));
    writeFile(folder.path(QStringLiteral("project/p.ini")),
              cp1251(titleBlockFile(blocks.front().number, productName)));
}

// ---------------------------------------------------------------------------------------------
// Projects made to stress the columns.

const char* const kLongName =
    "Резистор постоянный непроволочный тонкоплёночный прецизионный повышенной стабильности "
    "для поверхностного монтажа Р1-12-0,125-10 кОм±0,1%-Т";
const char* const kLongExplanation =
    "Резонатор кварцевый в корпусе HC-49/US с повышенной стабильностью частоты, исполнение 2";

/// A top block and a sub-block used three times: every column at its limits.
std::vector<Block> stressProject() {
    Block top{u("top.bom"), u("АБВГ.469135.001"), QString()};
    Block sub{u("sub.bom"), u("АБВГ.468151.031"), QString()};
    QString& t = top.lines;
    t += reportLine(u("A1"), 3, QString(), u("Модуль интерфейса RS-485 с гальванической развязкой"),
                    sub.number);
    // Names of three rows and more, with supply documents behind them or on rows of their own.
    t += reportLine(u("R1"), 1, QString(), u(kLongName), u("ШКАБ.434110.002ТУ"));
    t += reportLine(u("R2"), 1, QString(), u(kLongName),
                    u("АЕЯР.431200.424-14ТУ с изменениями 1, 2 и 3"));
    t += reportLine(u("R3"), 1, QString(), u("Р1-12-0,125-10 кОм±5%"),
                    u("ТУ 6329-005-07623615-2008 с изменениями 1, 2, 3, 4, 5 и дополнением по "
                      "заказу предприятия-изготовителя"));
    // A supply document of one word wider than its column: broken at the column's edge.
    t += reportLine(u("R4"), 1, QString(), u("Р1-12-0,125-12 кОм±5%"),
                    u("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЭЮЯ.123456.789-01ТУ-2024-изм.12"));
    t += reportLine(u("BQ1"), 1, u(kLongExplanation), u("РК374МД-6ВП-8 МГц"), u("ТФ0.338.027ТУ"));
    // Three-digit designators, as ranges and as pairs, and a long list of single ones.
    for (int n = 100; n <= 115; ++n)
        t += reportLine(u("VD%1").arg(n), 1, QString(), u("2Д522Б"), u("дР3.362.029-01ТУ"));
    t += reportLine(u("XS100"), 1, QString(), u("Розетка DRB-9FA"), u("Connfly"));
    t += reportLine(u("XS101"), 1, QString(), u("Розетка DRB-9FA"), u("Connfly"));
    for (int n = 1; n <= 61; n += 2)
        t +=
            reportLine(u("C%1").arg(n), 1, QString(), u("К10-17б-Н90-0,1 мкФ"), u("ОЖО.460.107ТУ"));
    // Over a hundred entries: three-digit positions in the specification.
    for (int n = 200; n < 310; ++n)
        t += reportLine(u("R%1").arg(n), 1, QString(), u("Р1-12-0,125-%1 Ом±1%").arg(n),
                        u("ШКАБ.434110.002ТУ"));
    // Large quantities: a total of six digits.
    t += reportLine(u("COMPO1"), 2500, QString(), u("Винт М3-6gх8.58.016"), u("ГОСТ 17473-80"));
    t += reportLine(u("COMPO2"), 125000, QString(), u("Провод МГТФ 0,12 мм кв., мм"),
                    u("ТУ 16-505.185-71"));
    QString& s = sub.lines;
    s += reportLine(u("C1"), 1, QString(), u("К10-17б-Н90-0,1 мкФ"), u("ОЖО.460.107ТУ"));
    s += reportLine(u("C2"), 1250, QString(), u("К10-17б-Н90-0,1 мкФ"), u("ОЖО.460.107ТУ"));
    s += reportLine(u("DD1"), 1, u("Изолятор цифровой 2-канальный с гальванической развязкой"),
                    u("ADUM1201ARZ-RL7"), u("Analog Devices"));
    s += reportLine(u("R1"), 1, QString(), u(kLongName), u("ШКАБ.434110.002ТУ"));
    return {top, sub};
}

// ---------------------------------------------------------------------------------------------
// Generated projects.

/// Choices from a seed, the same on every platform (the engine's numbers are; the standard
/// distributions are not).
class Choices {
  public:
    explicit Choices(unsigned seed) : engine_(seed) {}
    int below(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }
    bool percent(int p) { return below(100) < p; }
    template <class T, std::size_t N>
    T pick(const T (&items)[N]) {
        return items[below(static_cast<int>(N))];
    }

  private:
    std::mt19937 engine_;
};

const char* const kLetters[] = {"C",  "R",  "DD", "DA", "VD", "VT", "L",     "X",  "XS",
                                "XP", "HL", "BQ", "FU", "SA", "K",  "COMPO", "QQ", "KT"};
const char* const kNames[] = {"К10-17б-Н90-0,1 мкФ",
                              "Р1-12-0,125-10 кОм±5%",
                              "1564ЛА3",
                              "5559ИН4Т",
                              "АЛ307БМ",
                              "СНП339-32ВП21-1-В",
                              "Резонатор РК374МД-6ВП-8 МГц",
                              "ДМ-0,2-100 мкГн ±5%",
                              "STM32F407VGT6",
                              "К53-68-6,3 В-47 мкФ±20%",
                              "Вставка плавкая ВП2Б-1В-2 А-250 В"};
const char* const kWords[] = {
    "Модуль",    "интерфейса", "RS-485",     "с",          "гальванической",
    "развязкой", "исполнение", "повышенной", "надёжности", "ТУ",
    "0,125",     "±5%",        "кОм",        "AB-12",      "СНП339-32ВП21-1-В-В-В-В-В-В-В-В"};
const char* const kSupply[] = {"ОЖО.460.107ТУ",
                               "ШКАБ.434110.002ТУ",
                               "АЕЯР.431200.424-14ТУ",
                               "аА0.336.076ТУ",
                               "Microchip",
                               "ГОСТ 17473-80",
                               "",
                               "ТУ\\путь",
                               "ТУ 6329-005-07623615-2008 с изменениями 1, 2 и 3"};
const char* const kExplanations[] = {
    "", "", "", "Резонатор кварцевый", "Микроконтроллер 32-разрядный", "исполнение 2-05"};

QString longText(Choices& choices) {
    QStringList words;
    const int count = 6 + choices.below(30);
    for (int i = 0; i < count; ++i)
        words << u(choices.pick(kWords));
    return words.join(QLatin1Char(' '));
}

/// A project of one to four blocks, each a child of an earlier one, of elements of a few
/// kinds that repeat (so that rows merge and groups form), some names and explanations long,
/// designators of one to four digits.
std::vector<Block> generatedProject(unsigned seed) {
    Choices choices(seed);
    const int blockCount = 1 + choices.below(4);
    std::vector<Block> blocks;
    for (int b = 0; b < blockCount; ++b) {
        blocks.push_back({u("b%1.bom").arg(b),
                          u("АБВГ.%1.%2")
                              .arg(400000 + choices.below(300000))
                              .arg(b + 1, 3, 10, QLatin1Char('0')),
                          QString()});
    }
    struct Kind {
        QString letters, explanation, name, supply;
    };
    std::vector<Kind> kinds;
    const int kindCount = 3 + choices.below(25);
    for (int k = 0; k < kindCount; ++k) {
        Kind kind{u(choices.pick(kLetters)), u(choices.pick(kExplanations)),
                  u(choices.pick(kNames)), u(choices.pick(kSupply))};
        if (choices.percent(15))
            kind.name = longText(choices);
        if (choices.percent(5))
            kind.explanation = longText(choices);
        kinds.push_back(kind);
    }
    for (int b = 0; b < blockCount; ++b) {
        std::map<QString, int> next;
        const int starts[] = {1, 1, 1, 100, 1000};
        const int start = choices.pick(starts);
        QString& lines = blocks[b].lines;
        const int count = 5 + choices.below(120);
        for (int i = 0; i < count; ++i) {
            const Kind& kind = kinds[choices.below(static_cast<int>(kinds.size()))];
            int& number = next.emplace(kind.letters, start).first->second;
            // Now and then a quantity wider than "Кол." even in the small letters: 70000, or
            // -2 (read as 4294967294).
            const int quantities[] = {2, 3, 10, 2500, 2, 3, 10, 2500, 70000, -2};
            const int quantity = choices.percent(80) ? 1 : choices.pick(quantities);
            lines += reportLine(kind.letters + QString::number(number), quantity, kind.explanation,
                                kind.name, kind.supply);
            number += choices.percent(85) ? quantity : 2 + choices.below(3);
        }
        if (b > 0) {
            const int parent = choices.below(b);
            // Sometimes many copies, so that the purchased-items list's products and totals
            // grow past ten digits.
            const int copies = choices.percent(20) ? 70000 : 1 + choices.below(3);
            blocks[parent].lines += reportLine(u("A%1").arg(b), copies, QString(),
                                               u("Модуль %1").arg(b), blocks[b].number);
        }
    }
    return blocks;
}

// ---------------------------------------------------------------------------------------------
// The runs and the check.

/// The documents of one kind that the runs wrote, and the lines naming their misplaced texts.
struct Checked {
    int documents = 0;
    QStringList misplaced;
    /// What the runs could not do (a run that wrote nothing, a file the check cannot read).
    QStringList failures;
    /// Every text of the documents, to see that the projects reach what they stress.
    QStringList texts;
};

/// The results by document form (its canvas name).
using Results = std::map<QString, Checked>;

/// Runs the program on the project in `folder` (with `arguments` before the project file) and
/// checks every document it wrote.
void runAndCheck(const QString& what, const ProjectFolder& folder, const QStringList& arguments,
                 const QString& projectFile, Results& results) {
    const RunResult run =
        runProgram(arguments + QStringList{projectFile}, folder.path(QStringLiteral("run")));
    const QStringList written =
        QDir(folder.out()).entryList({QStringLiteral("*.sch")}, QDir::Files, QDir::Name);
    if (run.exitCode < 0 || run.exitCode > 1 || written.isEmpty()) {
        results[QString()].failures << what + u(": exit status ") + QString::number(run.exitCode) +
                                           u(", ") + QString::number(written.size()) +
                                           u(" documents; ") + QString::fromUtf8(run.standardError);
    }
    for (const QString& name : written) {
        const sheets::DocumentForm& form = documentFormOfFile(name);
        Checked& checked = results[QString::fromUtf8(form.canvasName)];
        ++checked.documents;
        const QByteArray document = readFile(folder.out() + QLatin1Char('/') + name);
        std::vector<sheets::MisplacedText> found;
        QString error;
        if (!sheets::findMisplacedTexts(document,
                                        readFile(sourceDir() + QStringLiteral("/canvas/") +
                                                 QString::fromUtf8(form.canvasName)),
                                        found, error)) {
            checked.failures << what + u(", ") + name + u(": ") + error;
            continue;
        }
        for (const sheets::MisplacedText& m : found)
            checked.misplaced << what + u(": ") + sheets::describe(m, name);
        pcad::Schematic schematic;
        if (pcad::readSchematic(document, schematic, error)) {
            for (const pcad::Sheet& sheet : schematic.sheets) {
                for (const pcad::Text& text : sheet.texts)
                    checked.texts << text.text;
            }
        }
    }
}

/// Every project run once, its documents checked (the first call runs them).
const Results& results() {
    static const Results all = [] {
        Results r;
        {
            ProjectFolder folder;
            EXPECT_TRUE(folder.copyDemo() && folder.copyCanvases());
            runAndCheck(u("demo"), folder, {}, folder.path(QStringLiteral("project/demo.do")), r);
        }
        for (const bool separateRows : {false, true}) {
            ProjectFolder folder;
            EXPECT_TRUE(folder.copyCanvases());
            writeProject(folder, stressProject(), u("Блок управления приводом запорной арматуры"));
            runAndCheck(
                separateRows ? u("stress, --separate-rows") : u("stress"), folder,
                separateRows ? QStringList{QStringLiteral("--separate-rows")} : QStringList(),
                folder.projectFile(), r);
        }
        {
            // The KiCad demo board: marked parts, notes, kinds named by its fields.
            ProjectFolder folder;
            EXPECT_TRUE(folder.copyCanvases());
            for (const char* file : {"amplifier.xml", "amplifier.ini"}) {
                EXPECT_TRUE(QFile::copy(sourceDir() + u("/examples/kicad/") + u(file),
                                        folder.path(u("project/") + u(file))));
            }
            runAndCheck(u("KiCad board"), folder, {QStringLiteral("--out"), folder.out()},
                        folder.path(QStringLiteral("project/amplifier.xml")), r);
        }
        for (unsigned seed = 1; seed <= 8; ++seed) {
            ProjectFolder folder;
            EXPECT_TRUE(folder.copyCanvases());
            writeProject(
                folder, generatedProject(seed),
                seed % 2 ? u("Модуль питания") : u("Устройство сопряжения с линией связи RS-485"));
            runAndCheck(u("generated %1").arg(seed), folder, {}, folder.projectFile(), r);
        }
        return r;
    }();
    return all;
}

/// Expects the documents made from `canvas` to hold every text in its column.
void expectTextsInColumns(const char* canvas) {
    const Results& all = results();
    const auto failures = all.find(QString());
    if (failures != all.end()) {
        for (const QString& failure : failures->second.failures)
            ADD_FAILURE() << failure.toStdString();
    }
    const auto found = all.find(QLatin1String(canvas));
    ASSERT_NE(found, all.end()) << canvas;
    const Checked& checked = found->second;
    EXPECT_GE(checked.documents, 10) << canvas;
    for (const QString& failure : checked.failures)
        ADD_FAILURE() << failure.toStdString();
    EXPECT_TRUE(checked.misplaced.isEmpty())
        << checked.misplaced.size() << " texts out of place:\n"
        << checked.misplaced.mid(0, 60).join(QLatin1Char('\n')).toStdString();
}

/// Expects some document made from `canvas` to hold each of `texts` (the projects reach what
/// they are made to stress).
void expectTexts(const char* canvas, std::initializer_list<const char*> texts) {
    const Results& all = results();
    const auto found = all.find(QLatin1String(canvas));
    ASSERT_NE(found, all.end()) << canvas;
    for (const char* text : texts)
        EXPECT_TRUE(found->second.texts.contains(u(text))) << canvas << ": " << text;
}

TEST(TextsInColumns, EveryTextOfThePartsListsLiesInItsColumnAndTheFrame) {
    expectTextsInColumns(kPartsListLayout.form.canvasName);
    // Designators of three digits as a range broken after its "...", and as a pair broken
    // after its comma; graph 1 of two lines above the document's kind; a marked range, a note
    // and a kind's heading of the KiCad board; a quantity of ten digits broken over rows.
    expectTexts(
        kPartsListLayout.form.canvasName,
        {"VD100...", "VD115", "XS100,", "XS101", "Блок управления приводом", "запорной арматуры",
         "Перечень элементов", "C8*...", "C11*", "51...150 кОм", "Вилки", "4294", "9672"});
}

TEST(TextsInColumns, EveryTextOfThePurchasedItemsListsLiesInItsColumnAndTheFrame) {
    expectTextsInColumns(kPurchasedListLayout.form.canvasName);
    // Quantities of four to six digits, and of ten broken over rows.
    expectTexts(kPurchasedListLayout.form.canvasName,
                {"3753", "125000", "Радиаторы", "Вилка", "4294967"});
}

TEST(TextsInColumns, EveryTextOfTheSpecificationsLiesInItsColumnAndTheFrame) {
    expectTextsInColumns(kSpecificationLayout.form.canvasName);
    // A three-digit position, the sub-block under "Сборочные единицы" with its designation,
    // graph 1 of two lines.
    expectTexts(kSpecificationLayout.form.canvasName,
                {"100", "Сборочные единицы", "АБВГ.468151.031", "Блок управления приводом",
                 "запорной арматуры"});
}

}  // namespace
