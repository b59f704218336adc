/*
 * Pins down how two purchased elements are compared: gradeSimilarity turns a pair into a level,
 * similarityMessage turns a level into the Russian text of a warning, and checkSimilarity runs
 * over a list and writes both into the run log. The grading tests call the function directly in
 * both argument orders, because the order can change the level. The log tests build a short list,
 * capture the log as text and compare it with a fixed header, the expected warnings and the
 * closing line. Levels 0 and 17 draw no warning; levels 1 to 15 have a message each.
 */
#include "check/similarity.h"

#include <gtest/gtest.h>

#include "base/run_log.h"
#include "element_builder.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// An element of one block, one of it; the test names the rest.
ElementBuilder item() {
    // The block and the quantity are printed in the log lines, so they are fixed here: an element
    // that sets neither ends in "АБВГ.468000.001   1". Each call starts a fresh builder, so cases
    // share nothing.
    return ElementBuilder().block("АБВГ.468000.001").quantity(1);
}

// One pair and its level in each direction. The two levels are kept apart because grading is not
// symmetric: a blank explanation against an empty one gives 8 one way and 17 the other.
struct GradeCase {
    const char* what;
    Element a;
    Element b;
    SimilarityLevel ab;
    SimilarityLevel ba;
};

// The levels climb with the effort needed to make the texts equal, and each step keeps the earlier
// ones: lower case (3 to 5), blanks removed (6 to 8), points to commas (9 to 11), "+-" to "±" (12
// to 14). Within such a three the first means name and supply document agree, the second the name
// alone, the third the explanation alone. So "2.2 мкФ +-10%" and "2,2мкФ±10%" become equal only at
// the last step: 12 with the same supply document, 13 with another. Level 15 is one name inside
// the other, 17 is no likeness.
TEST(GradeSimilarity, LevelsOfEveryStage) {
    const GradeCase cases[] = {
        {"same component in two blocks", item().letters("C").name("К10-17").supply("ОЖ0.460.107ТУ"),
         item()
             .letters("C")
             .name("К10-17")
             .supply("ОЖ0.460.107ТУ")
             .block("АБВГ.468000.002")
             .quantity(5),
         0, 0},
        {"equal texts, other letters", item().letters("C").name("К10-17").supply("ТУ"),
         item().letters("CC").name("К10-17").supply("ТУ"), 1, 1},
        {"names equal, supply documents differ", item().letters("R").name("С2-33Н").supply("ТУ1"),
         item().letters("R").name("С2-33Н").supply("ТУ2"), 1, 1},
        {"names differ, explanations equal",
         item().letters("C").name("К10-17").explanation("0,1 мкФ").supply("ТУ"),
         item().letters("C").name("К73-17").explanation("0,1 мкФ").supply("ТУ"), 2, 2},
        {"names differ only in case", item().letters("DD").name("ADG701BRM").supply("Analog"),
         item().letters("DD").name("adg701brm").supply("Analog"), 3, 3},
        {"names differ in case, supply documents differ",
         item().letters("DD").name("ADG701BRM").supply("AD"),
         item().letters("DD").name("adg701brm").supply("Analog"), 4, 4},
        {"explanations differ only in case",
         item().letters("L").name("L1").explanation("Дроссель ЕС24"),
         item().letters("L").name("L2").explanation("дроссель ес24"), 5, 5},
        {"blanks in the name", item().letters("R").name("Р1-12 0,1 Вт").supply("ТУ"),
         item().letters("R").name("Р1-12 0,1Вт").supply("ТУ"), 6, 6},
        {"blanks in the name, supply documents differ",
         item().letters("R").name("Р1-12 0,1 Вт").supply("ТУ"),
         item().letters("R").name("р1-12 0,1Вт").supply("ТУ 2"), 7, 7},
        {"blanks in the explanation", item().letters("C").name("A").explanation("0,1 мкФ"),
         item().letters("C").name("B").explanation("0,1мкФ"), 8, 8},
        {"point for comma", item().letters("R").name("С2-33Н-0,25").supply("ОЖ0.467.093ТУ"),
         item().letters("R").name("С2-33Н-0.25").supply("ОЖ0.467.093ТУ"), 9, 9},
        {"point for comma, supply documents differ",
         item().letters("R").name("С2-33Н-0,25").supply("ТУ"),
         item().letters("R").name("С2-33Н-0.25").supply("ТУ 1"), 10, 10},
        {"point for comma in the explanation", item().letters("C").name("A").explanation("2.2 мкФ"),
         item().letters("C").name("B").explanation("2,2 мкФ"), 11, 11},
        {"+- for ±", item().letters("C").name("2.2 мкФ +-10%").supply("ТУ"),
         item().letters("C").name("2,2мкФ±10%").supply("ТУ"), 12, 12},
        {"+- for ±, supply documents differ",
         item().letters("C").name("2.2 мкФ +-10%").supply("ТУ"),
         item().letters("C").name("2,2мкФ±10%").supply("ТУ2"), 13, 13},
        {"+- for ± in the explanation", item().letters("R").name("A").explanation("1 кОм +-5%"),
         item().letters("R").name("B").explanation("1 кОм ±5%"), 14, 14},
        {"one name contains the other", item().letters("C").name("К10-17"),
         item().letters("C").name("К10-17б"), 15, 15},
        {"contained only after normalization", item().letters("C").name("К10-17 +-5%"),
         item().letters("C").name("конденсатор к10-17±5%"), 15, 15},
        {"empty name", item().letters("C").name(""),
         item().letters("C").name("К10-17").supply("ТУ"), 15, 15},
        {"names of equal length", item().letters("C").name("К10-17"),
         item().letters("C").name("К10-47"), 17, 17},
        {"names of different length, not contained", item().letters("C").name("К10-17"),
         item().letters("C").name("К73-17в"), 17, 17},
        // Only the first element's explanation as read decides whether explanations count.
        {"blank explanation against an empty one", item().letters("C").name("A").explanation(" "),
         item().letters("C").name("BB"), 8, 17},
        // A tab is not a blank.
        {"tab stays", item().letters("C").name("a\tb"), item().letters("C").name("a b"), 17, 17},
        {"+- replaced from the left", item().letters("C").name("+-+-"),
         item().letters("C").name("±±"), 12, 12},
    };
    for (const GradeCase& c : cases) {
        EXPECT_EQ(gradeSimilarity(c.a, c.b), c.ab) << c.what;
        // The swapped call catches a rule that looks at one argument only, such as the test for an
        // empty explanation.
        EXPECT_EQ(gradeSimilarity(c.b, c.a), c.ba) << c.what << " (swapped)";
    }
}

TEST(GradeSimilarity, EveryElementIsTheSameAsItself) {
    const Element e =
        item().letters("VD").name("КД522Б").explanation("диод").supply("дР3.362.029ТУ");
    EXPECT_EQ(gradeSimilarity(e, e), 0);
    // Two empty names are the same element, level 0, while an empty name against a filled one is
    // level 15: equality has to be decided before containment.
    EXPECT_EQ(gradeSimilarity(item().letters("C").name(""), item().letters("C").name("")), 0);
}

// The texts are compared to the letter, with the leading blank and any doubled blanks, since they
// go into the log as they stand.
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
    // Level 1 is the first entry of the array, hence the index one lower; the array and the loop
    // bound must grow together.
    for (int level = 1; level <= 15; ++level)
        EXPECT_EQ(similarityMessage(level), u(expected[level - 1])) << level;
    // The same element and an unlike one both give an empty text: there is nothing to report for
    // either.
    EXPECT_TRUE(similarityMessage(0).isEmpty());
    EXPECT_TRUE(similarityMessage(17).isEmpty());
}

// The section's opening, from the empty line to "START {". It is written even when no warning
// follows, and "} END " with an empty line closes it.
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

// A single element has no partner to be compared with, so the closing line follows the header at
// once.
TEST(CheckSimilarity, OneElementGivesOnlyTheFrame) {
    LogCapture log;
    checkSimilarity(log, {item().letters("C").name("К10-17").supply("ТУ")});
    EXPECT_EQ(log.text(), u(kHeader) + u("} END \n\n"));
    EXPECT_EQ(log.log().warningLines(), 0);
}

TEST(CheckSimilarity, EmptyListGivesOnlyTheFrame) {
    LogCapture log;
    checkSimilarity(log, std::vector<Element>());
    EXPECT_EQ(log.text(), u(kHeader) + u("} END \n\n"));
}

// Each unordered pair is visited twice, once from either side, and the element the pair starts
// from is printed first. Elements 0 and 1 differ in block and quantity only, which grading
// ignores, so they stay silent between themselves yet each warns against element 2.
TEST(CheckSimilarity, WarnsForEveryOrderedPairInListOrder) {
    const std::vector<Element> purchased = {
        item().letters("R").name("С2-33Н-0,25").supply("ОЖ0.467.093ТУ").quantity(2),
        item()
            .letters("R")
            .name("С2-33Н-0,25")
            .supply("ОЖ0.467.093ТУ")
            .block("АБВГ.468000.002")
            .quantity(3),  // same: level 0
        item().letters("R").name("С2-33Н-0.25").supply("ОЖ0.467.093ТУ"),
        item().letters("VD").name("КД522Б").supply("дР3.362.029ТУ").quantity(4),  // not alike
    };
    LogCapture log;
    checkSimilarity(log, purchased);
    // The differing blocks and quantities make the three lines distinct, so a wrong pair or a
    // wrong order shows in the text.
    const char* const first = "    R\tС2-33Н-0,25      ОЖ0.467.093ТУ   АБВГ.468000.001   2";
    const char* const second = "    R\tС2-33Н-0,25      ОЖ0.467.093ТУ   АБВГ.468000.002   3";
    const char* const third = "    R\tС2-33Н-0.25      ОЖ0.467.093ТУ   АБВГ.468000.001   1";
    // Level 9: the names differ in "0,25" against "0.25" and the supply documents agree. The two
    // blanks after the colon are the prefix's own and the one the message begins with.
    const QString warning =
        u("WARNING :  Найдено сходство при переводе в нижний регистр, удалении пробелов  и зампне "
          "всех точек запятыми :\n");
    // A warning takes the message line, the two element lines and an empty line.
    const QString expected = u(kHeader) +                                            //
                             warning + u(first) + u("\n") + u(third) + u("\n\n") +   // (0, 2)
                             warning + u(second) + u("\n") + u(third) + u("\n\n") +  // (1, 2)
                             warning + u(third) + u("\n") + u(first) + u("\n\n") +   // (2, 0)
                             warning + u(third) + u("\n") + u(second) + u("\n\n") +  // (2, 1)
                             u("} END \n\n");
    EXPECT_EQ(log.text(), expected);
    // The counter takes the warnings alone, not the element lines beneath them: two pairs, each in
    // both orders.
    EXPECT_EQ(log.log().warningLines(), 4);
}

// An empty name is contained in any other, so it reaches level 15 against both named elements. The
// letters do not hold this back: the pair of "C" and "R" warns as well.
TEST(CheckSimilarity, EmptyNameDrawsWarningsAgainstOtherNames) {
    const std::vector<Element> purchased = {
        item().letters("C").name(""),
        item().letters("C").name("К10-17"),
        item().letters("R").name("С2-33Н"),
    };
    LogCapture log;
    checkSimilarity(log, purchased);
    // (0,1), (0,2), (1,0), (2,0): the two named elements are not alike.
    EXPECT_EQ(log.log().warningLines(), 4);
    const QStringList lines = log.lines();
    // The index of the message line of the first warning, right after the opening brace; its two
    // elements are on the next two lines.
    const int firstWarning = lines.indexOf(u("START {")) + 1;
    // An empty field keeps its separators: nine blanks precede the block here, as they do after
    // "К10-17" in the next line, which has no supply document either.
    EXPECT_EQ(lines[firstWarning + 1], u("    C\t         АБВГ.468000.001   1"));
    EXPECT_EQ(lines[firstWarning + 2], u("    C\tК10-17         АБВГ.468000.001   1"));
}

}  // namespace
