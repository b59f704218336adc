#include "check/similarity.h"

#include <gtest/gtest.h>

#include "base/run_log.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

Element element(const char* letters, const char* name, const char* explanation = "",
                const char* supply = "", const char* decimal = "АБВГ.468000.001",
                quint32 quantity = 1) {
    Element e;
    e.refLetters = u(letters);
    e.name = u(name);
    e.explanation = u(explanation);
    e.supplyDocument = u(supply);
    e.decimalNumber = u(decimal);
    e.quantity = quantity;
    return e;
}

struct GradeCase {
    const char* what;
    Element a;
    Element b;
    SimilarityLevel ab;
    SimilarityLevel ba;
};

TEST(GradeSimilarity, LevelsOfEveryStage) {
    const GradeCase cases[] = {
        {"same component in two blocks", element("C", "К10-17", "", "ОЖ0.460.107ТУ"),
         element("C", "К10-17", "", "ОЖ0.460.107ТУ", "АБВГ.468000.002", 5), 0, 0},
        {"equal texts, other letters", element("C", "К10-17", "", "ТУ"),
         element("CC", "К10-17", "", "ТУ"), 1, 1},
        {"names equal, supply documents differ", element("R", "С2-33Н", "", "ТУ1"),
         element("R", "С2-33Н", "", "ТУ2"), 1, 1},
        {"names differ, explanations equal", element("C", "К10-17", "0,1 мкФ", "ТУ"),
         element("C", "К73-17", "0,1 мкФ", "ТУ"), 2, 2},
        {"names differ only in case", element("DD", "ADG701BRM", "", "Analog"),
         element("DD", "adg701brm", "", "Analog"), 3, 3},
        {"names differ in case, supply documents differ", element("DD", "ADG701BRM", "", "AD"),
         element("DD", "adg701brm", "", "Analog"), 4, 4},
        {"explanations differ only in case", element("L", "L1", "Дроссель ЕС24", ""),
         element("L", "L2", "дроссель ес24", ""), 5, 5},
        {"blanks in the name", element("R", "Р1-12 0,1 Вт", "", "ТУ"),
         element("R", "Р1-12 0,1Вт", "", "ТУ"), 6, 6},
        {"blanks in the name, supply documents differ", element("R", "Р1-12 0,1 Вт", "", "ТУ"),
         element("R", "р1-12 0,1Вт", "", "ТУ 2"), 7, 7},
        {"blanks in the explanation", element("C", "A", "0,1 мкФ", ""),
         element("C", "B", "0,1мкФ", ""), 8, 8},
        {"point for comma", element("R", "С2-33Н-0,25", "", "ОЖ0.467.093ТУ"),
         element("R", "С2-33Н-0.25", "", "ОЖ0.467.093ТУ"), 9, 9},
        {"point for comma, supply documents differ", element("R", "С2-33Н-0,25", "", "ТУ"),
         element("R", "С2-33Н-0.25", "", "ТУ 1"), 10, 10},
        {"point for comma in the explanation", element("C", "A", "2.2 мкФ", ""),
         element("C", "B", "2,2 мкФ", ""), 11, 11},
        {"+- for ±", element("C", "2.2 мкФ +-10%", "", "ТУ"), element("C", "2,2мкФ±10%", "", "ТУ"),
         12, 12},
        {"+- for ±, supply documents differ", element("C", "2.2 мкФ +-10%", "", "ТУ"),
         element("C", "2,2мкФ±10%", "", "ТУ2"), 13, 13},
        {"+- for ± in the explanation", element("R", "A", "1 кОм +-5%", ""),
         element("R", "B", "1 кОм ±5%", ""), 14, 14},
        {"one name contains the other", element("C", "К10-17", "", ""),
         element("C", "К10-17б", "", ""), 15, 15},
        {"contained only after normalization", element("C", "К10-17 +-5%", "", ""),
         element("C", "конденсатор к10-17±5%", "", ""), 15, 15},
        {"empty name", element("C", "", "", ""), element("C", "К10-17", "", "ТУ"), 15, 15},
        {"names of equal length", element("C", "К10-17", "", ""), element("C", "К10-47", "", ""),
         17, 17},
        {"names of different length, not contained", element("C", "К10-17", "", ""),
         element("C", "К73-17в", "", ""), 17, 17},
        // Only the first element's explanation as read decides whether explanations count.
        {"blank explanation against an empty one", element("C", "A", " ", ""),
         element("C", "BB", "", ""), 8, 17},
        // A tab is not a blank.
        {"tab stays", element("C", "a\tb", "", ""), element("C", "a b", "", ""), 17, 17},
        {"+- replaced from the left", element("C", "+-+-", "", ""), element("C", "±±", "", ""), 12,
         12},
    };
    for (const GradeCase& c : cases) {
        EXPECT_EQ(gradeSimilarity(c.a, c.b), c.ab) << c.what;
        EXPECT_EQ(gradeSimilarity(c.b, c.a), c.ba) << c.what << " (swapped)";
    }
}

TEST(GradeSimilarity, EveryElementIsTheSameAsItself) {
    const Element e = element("VD", "КД522Б", "диод", "дР3.362.029ТУ");
    EXPECT_EQ(gradeSimilarity(e, e), 0);
    EXPECT_EQ(gradeSimilarity(element("C", ""), element("C", "")), 0);
}

TEST(SimilarityMessage, MessagesByLevel) {
    const char* const expected[] = {
        " Найдено сходство в наименовании элемента",
        " Найдено сходство в расшифровке элемента",
        " Найдено сходство при переводе в нижний регистр",
        " Найдено сходство в наименовании элемента при переводе его в нижний регистр",
        " Найдено сходство в расшифровке элемента при переводе его в нижний регистр",
        " Найдено сходство при переводе в нижний регистр и удалении пробелов",
        " Найдено сходство в наименовании элемента при переводе его в нижний регистр и удалении "
        "пробелов",
        " Найдено сходство в расшифровке элемента при переводе его в нижний регистр и удалении "
        "пробелов",
        " Найдено сходство при переводе в нижний регистр, удалении пробелов  и зампне всех точек "
        "запятыми",
        " Найдено сходство в наименовании элемента при переводе его в нижний регистр, удалении "
        "пробелов и замене всех точек запятыми",
        " Найдено сходство в расшифровке элемента при переводе его в нижний регистр, удалении "
        "пробелов и замене всех точек запятыми",
        " Найдено сходство при переводе в нижний регистр, удалении пробелов, замене всех точек "
        "запятыми, замене '+-' на '±'",
        " Найдено сходство в наименовании элемента при переводе его в нижний регистр, удалении "
        "пробелов, замене всех точек запятыми, замене '+-' на '±'",
        " Найдено сходство в расшифровке элемента при переводе его в нижний регистр, удалении "
        "пробелов, замене всех точек запятыми, замене '+-' на '±'",
        " Найдено сходство в наименовании элемента при переводе его в нижний регистр, удалении "
        "пробелов, замене всех точек запятыми, замене '+-' на '±' поиска по строке",
    };
    for (int level = 1; level <= 15; ++level)
        EXPECT_EQ(similarityMessage(level), u(expected[level - 1])) << level;
    EXPECT_TRUE(similarityMessage(0).isEmpty());
    EXPECT_TRUE(similarityMessage(17).isEmpty());
}

const char kHeader[] =
    "\n"
    "#########################################################################\n"
    "###                        Сравнение элементов                        ###\n"
    "#########################################################################\n"
    "### Справочная информация :                                           ###\n"
    "###                                                                   ###\n"
    "###      Проверка на различную запись одного элемента                 ###\n"
    "### Скорее всего один и тот-же элемент записан по разному             ###\n"
    "###   Результат - лишние вопросы в отделе комплектации,               ###\n"
    "###  коррекция перечня, спецификации, ведомости покупных              ###\n"
    "#########################################################################\n"
    "START {\n";

TEST(CheckSimilarity, OneElementGivesOnlyTheFrame) {
    LogCapture log;
    checkSimilarity(log, {element("C", "К10-17", "", "ТУ")});
    EXPECT_EQ(log.text(), u(kHeader) + u("} END \n\n"));
    EXPECT_EQ(log.log().warningLines(), 0);
}

TEST(CheckSimilarity, EmptyListGivesOnlyTheFrame) {
    LogCapture log;
    checkSimilarity(log, std::vector<Element>());
    EXPECT_EQ(log.text(), u(kHeader) + u("} END \n\n"));
}

TEST(CheckSimilarity, WarnsForEveryOrderedPairInListOrder) {
    const std::vector<Element> purchased = {
        element("R", "С2-33Н-0,25", "", "ОЖ0.467.093ТУ", "АБВГ.468000.001", 2),
        element("R", "С2-33Н-0,25", "", "ОЖ0.467.093ТУ", "АБВГ.468000.002", 3),  // same: level 0
        element("R", "С2-33Н-0.25", "", "ОЖ0.467.093ТУ", "АБВГ.468000.001", 1),
        element("VD", "КД522Б", "", "дР3.362.029ТУ", "АБВГ.468000.001", 4),  // not alike
    };
    LogCapture log;
    checkSimilarity(log, purchased);
    const char* const first = "    R\tС2-33Н-0,25      ОЖ0.467.093ТУ   АБВГ.468000.001   2";
    const char* const second = "    R\tС2-33Н-0,25      ОЖ0.467.093ТУ   АБВГ.468000.002   3";
    const char* const third = "    R\tС2-33Н-0.25      ОЖ0.467.093ТУ   АБВГ.468000.001   1";
    const QString warning =
        u("WARNING :  Найдено сходство при переводе в нижний регистр, удалении пробелов  и зампне "
          "всех точек запятыми :\n");
    const QString expected = u(kHeader) +                                            //
                             warning + u(first) + u("\n") + u(third) + u("\n\n") +   // (0, 2)
                             warning + u(second) + u("\n") + u(third) + u("\n\n") +  // (1, 2)
                             warning + u(third) + u("\n") + u(first) + u("\n\n") +   // (2, 0)
                             warning + u(third) + u("\n") + u(second) + u("\n\n") +  // (2, 1)
                             u("} END \n\n");
    EXPECT_EQ(log.text(), expected);
    EXPECT_EQ(log.log().warningLines(), 4);
}

TEST(CheckSimilarity, EmptyNameDrawsWarningsAgainstOtherNames) {
    const std::vector<Element> purchased = {
        element("C", "", "", ""),
        element("C", "К10-17", "", ""),
        element("R", "С2-33Н", "", ""),
    };
    LogCapture log;
    checkSimilarity(log, purchased);
    // (0,1), (0,2), (1,0), (2,0): the two named elements are not alike.
    EXPECT_EQ(log.log().warningLines(), 4);
    const QStringList lines = log.lines();
    const int firstWarning = lines.indexOf(u("START {")) + 1;
    EXPECT_EQ(lines[firstWarning + 1], u("    C\t         АБВГ.468000.001   1"));
    EXPECT_EQ(lines[firstWarning + 2], u("    C\tК10-17         АБВГ.468000.001   1"));
}

}  // namespace
