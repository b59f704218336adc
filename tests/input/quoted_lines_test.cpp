#include "model/element.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "element_builder.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const char kBlock[] = "АБВГ.668374.050";

/// One report line and the element it gives, with the log line written (empty for none).
struct LineCase {
    const char* what;
    BomFormat format;
    const char* line;
    ElementStatus status;
    const char* refLetters;
    quint32 refNumber;
    quint32 quantity;
    const char* explanation;
    const char* name;
    const char* supplyDocument;
    const char* log;
};

TEST(ElementFromLine, ReadsEveryFieldOrReportsTheLine) {
    const LineCase cases[] = {
        {"pcad record", BomFormat::Pcad, "\"C12\"@\"1\"@\"\\К10-17б\\ОЖО.460.107ТУ\"\n",
         ElementStatus::Accepted, "C", 12, 1, "", "К10-17б", "ОЖО.460.107ТУ", ""},
        {"ad record", BomFormat::Ad, "\"C12\"\t\"1\"\t\"\\К10-17б\\ОЖО.460.107ТУ\"\n",
         ElementStatus::Accepted, "C", 12, 1, "", "К10-17б", "ОЖО.460.107ТУ", ""},
        {"explanation, name and supply document", BomFormat::Pcad,
         "\"DA1\"@\"2\"@\"Стабилизатор\\LM2596S-5.0\\Texas Instruments\"\n",
         ElementStatus::Accepted, "DA", 1, 2, "Стабилизатор", "LM2596S-5.0", "Texas Instruments",
         ""},
        {"one quote is enough", BomFormat::Pcad, "R3@4@\\Р1-12\\ТУ\"\n", ElementStatus::Accepted,
         "R", 3, 4, "", "Р1-12", "ТУ", ""},
        {"no line end", BomFormat::Ad, "\"R3\"\t\"4\"\t\"\\Р1-12\\ТУ\"", ElementStatus::Accepted,
         "R", 3, 4, "", "Р1-12", "ТУ", ""},
        {"empty line", BomFormat::Pcad, "\n", ElementStatus::Excluded, "", 0, 0, "", "", "",
         "ERROR: Неверный формат строки : {}"},
        {"text without a quote", BomFormat::Ad, "  Bill of materials\n", ElementStatus::Excluded,
         "", 0, 0, "", "", "", "ERROR: Неверный формат строки : {Bill of materials}"},
        {"only quotes", BomFormat::Pcad, "\"\"\n", ElementStatus::Accepted, "", 0, 0, "", "", "",
         "ERROR: Неожиданное окончание записи (1) : {\"\"}"},
        {"designator without a separator keeps its letters only", BomFormat::Pcad, " \"R5\" \n",
         ElementStatus::Accepted, " R ", 0, 0, "", "", "",
         "ERROR: Неожиданное окончание записи (1) : {\"R5\"}"},
        {"ends after the first separator", BomFormat::Pcad, "\"R5\"@\n", ElementStatus::Accepted,
         "R", 0, 0, "", "", "", "ERROR: Неожиданное окончание записи (2) : {\"R5\"@}"},
        {"ends after the first separator and a quote", BomFormat::Pcad, "\"R5\"@\"\n",
         ElementStatus::Accepted, "R", 0, 0, "", "", "",
         "ERROR: Неожиданное окончание записи (2) : {\"R5\"@\"}"},
        {"no second separator", BomFormat::Pcad, "\"R5\"@\"3\"\n", ElementStatus::Accepted, "R", 0,
         0, "", "", "", "ERROR: Неожиданное окончание записи (3) : {\"R5\"@\"3\"}"},
        {"ad line with '@' separators", BomFormat::Ad, "\"R5\"@\"3\"@\"\\Р1-12\\ТУ\"\n",
         ElementStatus::Accepted, "R@@\\Р-\\ТУ", 0, 0, "", "", "",
         "ERROR: Неожиданное окончание записи (1) : {\"R5\"@\"3\"@\"\\Р1-12\\ТУ\"}"},
        {"ends after the second separator", BomFormat::Pcad, "\"R5\"@\"3\"@\n",
         ElementStatus::Accepted, "R", 5, 3, "", "", "", ""},
        {"description without backslash", BomFormat::Pcad, "\"R5\"@\"3\"@\"Р1-12\"\n",
         ElementStatus::Accepted, "R", 5, 3, "Р1-12", "", "", ""},
        {"description with one backslash", BomFormat::Pcad, "\"R5\"@\"3\"@\"a\\Р1-12\"\n",
         ElementStatus::Accepted, "R", 5, 3, "a", "Р1-12", "", ""},
        {"further backslashes stay in the supply document", BomFormat::Pcad,
         "\"R5\"@\"3\"@\"a\\b\\c\\d\\\"\n", ElementStatus::Accepted, "R", 5, 3, "a", "b", "c\\d\\",
         ""},
        {"separators inside the description", BomFormat::Pcad, "\"X1\"@\"1\"@\"a@b\\c@d\\e@f\"\n",
         ElementStatus::Accepted, "X", 1, 1, "a@b", "c@d", "e@f", ""},
        {"ad: tabs after the second stay in the description", BomFormat::Ad,
         "\"X1\"\t\"1\"\t\"a\tb\\c\\\t\"\n", ElementStatus::Accepted, "X", 1, 1, "a\tb", "c", "\t",
         ""},
        {"pcad: a tab is an ordinary character", BomFormat::Pcad, "\"X\t1\"@\"1\"@\"\\c\\d\"\n",
         ElementStatus::Accepted, "X\t", 1, 1, "", "c", "d", ""},
        {"a double quote inside a name is lost", BomFormat::Pcad,
         "\"COMPO1\"@\"1\"@\"\\Экран\\ООО \"Элтех\"\"\n", ElementStatus::Accepted, "COMPO", 1, 1,
         "", "Экран", "ООО Элтех", ""},
        {"a lone carriage return stays", BomFormat::Pcad, "\"C1\"@\"1\"@\"\\К10-17\\ТУ\r\"\n",
         ElementStatus::Accepted, "C", 1, 1, "", "К10-17", "ТУ\r", ""},
        {"digits only", BomFormat::Pcad, "\"12\"@\"1\"@\"\\Контакт\\\"\n", ElementStatus::Excluded,
         "", 12, 1, "", "Контакт", "", ""},
        {"empty designator", BomFormat::Pcad, "\"\"@\"1\"@\"\\Контакт\\\"\n",
         ElementStatus::Excluded, "", 0, 1, "", "Контакт", "", ""},
        {"test point", BomFormat::Pcad, "\"KT3\"@\"1\"@\"\\Точка\\\"\n", ElementStatus::Excluded,
         "KT", 3, 1, "", "Точка", "", ""},
        {"fiducial REF", BomFormat::Ad, "\"REF1\"\t\"1\"\t\"\\Знак\\\"\n", ElementStatus::Excluded,
         "REF", 1, 1, "", "Знак", "", ""},
        {"fiducial REF_P", BomFormat::Ad, "\"REF_P2\"\t\"1\"\t\"\\Знак\\\"\n",
         ElementStatus::Excluded, "REF_P", 2, 1, "", "Знак", "", ""},
        {"fiducial REF_G", BomFormat::Pcad, "\"REF_G2\"@\"1\"@\"\\Знак\\\"\n",
         ElementStatus::Excluded, "REF_G", 2, 1, "", "Знак", "", ""},
        {"unused", BomFormat::Pcad, "\"UNUZED5\"@\"1\"@\"\\1564ЛА3\\ТУ\"\n",
         ElementStatus::Excluded, "UNUZED", 5, 1, "", "1564ЛА3", "ТУ", ""},
        {"reserved letters anywhere", BomFormat::Pcad, "\"SKT1\"@\"1\"@\"\\Гнездо\\\"\n",
         ElementStatus::Excluded, "SKT", 1, 1, "", "Гнездо", "", ""},
        {"reserved letters are case-sensitive", BomFormat::Pcad, "\"kt3\"@\"1\"@\"\\Точка\\\"\n",
         ElementStatus::Accepted, "kt", 3, 1, "", "Точка", "", ""},
        {"COMPO is kept", BomFormat::Pcad, "\"COMPO1\"@\"4\"@\"\\Винт М3\\\"\n",
         ElementStatus::Accepted, "COMPO", 1, 4, "", "Винт М3", "", ""},
        {"point in the designator", BomFormat::Pcad, "\"DA1.2\"@\"1\"@\"\\a\\b\"\n",
         ElementStatus::Accepted, "DA.", 12, 1, "", "a", "b", ""},
        {"letters after digits", BomFormat::Pcad, "\"R1A\"@\"1\"@\"\\a\\b\"\n",
         ElementStatus::Accepted, "RA", 1, 1, "", "a", "b", ""},
        {"designator number too long", BomFormat::Pcad, "\"C99999999999\"@\"1\"@\"\\a\\b\"\n",
         ElementStatus::Accepted, "C", 0, 1, "", "a", "b", ""},
        {"quantity not a number", BomFormat::Pcad, "\"C1\"@\"abc\"@\"\\a\\b\"\n",
         ElementStatus::Accepted, "C", 1, 0, "", "a", "b", ""},
        {"empty quantity", BomFormat::Pcad, "\"C1\"@\"\"@\"\\a\\b\"\n", ElementStatus::Accepted,
         "C", 1, 0, "", "a", "b", ""},
        {"negative quantity taken as unsigned", BomFormat::Pcad, "\"C1\"@\"-1\"@\"\\a\\b\"\n",
         ElementStatus::Accepted, "C", 1, 4294967295u, "", "a", "b", ""},
        {"largest signed quantity", BomFormat::Pcad, "\"C1\"@\"2147483647\"@\"\\a\\b\"\n",
         ElementStatus::Accepted, "C", 1, 2147483647u, "", "a", "b", ""},
        {"quantity beyond signed 32 bits", BomFormat::Pcad, "\"C1\"@\"4000000000\"@\"\\a\\b\"\n",
         ElementStatus::Accepted, "C", 1, 0, "", "a", "b", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const Element e(u(c.line), u(kBlock), c.format, log);
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.refLetters, u(c.refLetters));
        EXPECT_EQ(e.refNumber, c.refNumber);
        EXPECT_EQ(e.quantity, c.quantity);
        EXPECT_EQ(e.explanation, u(c.explanation));
        EXPECT_EQ(e.name, u(c.name));
        EXPECT_EQ(e.supplyDocument, u(c.supplyDocument));
        EXPECT_EQ(e.decimalNumber, u(kBlock));
        const QString expectedLog = *c.log ? u(c.log) + QLatin1Char('\n') : QString();
        EXPECT_EQ(log.text(), expectedLog);
    }
}

TEST(ElementFromLine, AnUnsupportedFormatIsReportedAndExcluded) {
    LogCapture log;
    const Element e(u(" \"C1\"@\"1\"@\"\\a\\b\"\n"), u(kBlock), BomFormat::Unsupported, log);
    EXPECT_EQ(e.status, ElementStatus::Excluded);
    EXPECT_EQ(e.quantity, 0u);
    EXPECT_EQ(e.refNumber, 0u);
    EXPECT_TRUE(e.refLetters.isEmpty());
    EXPECT_TRUE(e.name.isEmpty());
    EXPECT_TRUE(e.explanation.isEmpty());
    EXPECT_TRUE(e.supplyDocument.isEmpty());
    EXPECT_TRUE(e.decimalNumber.isEmpty());
    EXPECT_EQ(
        log.lines(),
        QStringList{u("ERROR: Данный тип записи не поддерживается : {\"C1\"@\"1\"@\"\\a\\b\"}")});
}

TEST(ElementTexts, LogAndListTextsKeepEveryField) {
    const Element e = ElementBuilder()
                          .ref("C12")
                          .name("К10-17б")
                          .explanation("0,1 мкФ")
                          .supply("ОЖО.460.107ТУ")
                          .block(kBlock)
                          .quantity(3);
    EXPECT_EQ(e.toLogText(), u("C\tК10-17б   0,1 мкФ   ОЖО.460.107ТУ   АБВГ.668374.050   3"));
    EXPECT_EQ(e.toListText(), u("C12\tК10-17б   0,1 мкФ   ОЖО.460.107ТУ   3"));
}

TEST(ElementTexts, EmptyTextsKeepTheirSeparators) {
    const Element e = ElementBuilder().ref("X0").block(kBlock).quantity(1);
    const QString nine(9, QLatin1Char(' '));
    EXPECT_EQ(e.toListText(), QStringLiteral("X0\t") + nine + QStringLiteral("1"));
    EXPECT_EQ(e.toLogText(), QStringLiteral("X\t") + nine + u("АБВГ.668374.050   1"));
    const Element big = ElementBuilder().letters("R").number(4294967295u).quantity(4294967295u);
    EXPECT_EQ(big.toListText(), QStringLiteral("R4294967295\t         4294967295"));
}

TEST(ElementOrder, NaturalOrderIsByDesignatorLetters) {
    std::vector<Element> elements;
    for (const char* letters : {"X", "VT", "DA", "R", "C", "VD", "D"})
        elements.push_back(ElementBuilder().letters(letters).number(1).quantity(1));
    std::sort(elements.begin(), elements.end());
    QStringList order;
    for (const Element& e : elements)
        order << e.refLetters;
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("C D DA R VD VT X"));
}

TEST(ElementOrder, NamesCompareByCodeUnits) {
    const char* const ascending[] = {"1N5822", "ADM485", "adm485", "ЁМКОСТЬ", "К10-17",
                                     "К10-47", "Р1-12",  "я",      "ё"};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        const Element a = ElementBuilder().ref("C1").name(ascending[i]).quantity(1);
        const Element b = ElementBuilder().ref("C1").name(ascending[i + 1]).quantity(1);
        EXPECT_TRUE(lessByName(a, b)) << ascending[i];
        EXPECT_FALSE(lessByName(b, a)) << ascending[i];
    }
    const Element a = ElementBuilder().ref("C1").name("К10").quantity(1);
    EXPECT_FALSE(lessByName(a, a));
}

TEST(ElementOrder, DesignatorNumbersCompareAsNumbers) {
    const Element two = ElementBuilder().ref("C2").quantity(1);
    const Element ten = ElementBuilder().ref("C10").quantity(1);
    const Element top = ElementBuilder().ref("C4294967295").quantity(1);
    EXPECT_TRUE(lessByRefNumber(two, ten));
    EXPECT_FALSE(lessByRefNumber(ten, two));
    EXPECT_TRUE(lessByRefNumber(ten, top));
}

TEST(ElementKinds, SameKindIgnoresNumberQuantityAndStatus) {
    const Element c3 = ElementBuilder()
                           .ref("C3")
                           .name("К10-17")
                           .explanation("0,1 мкФ")
                           .supply("ТУ")
                           .block("A.1")
                           .quantity(1);
    const Element c17 = ElementBuilder()
                            .ref("C17")
                            .name("К10-17")
                            .explanation("0,1 мкФ")
                            .supply("ТУ")
                            .block("A.1")
                            .quantity(9)
                            .status(ElementStatus::Excluded);
    EXPECT_TRUE(sameKindSameBlock(c3, c17));
    EXPECT_FALSE(sameKindOtherBlock(c3, c17));
    EXPECT_TRUE(sameKindSameBlock(c3, c3));
    EXPECT_FALSE(sameKindOtherBlock(c3, c3));

    Element unset;
    unset.refLetters = QStringLiteral("R");
    Element empty = unset;
    empty.explanation = QStringLiteral("");
    EXPECT_TRUE(sameKindSameBlock(unset, empty));
    empty.decimalNumber = QStringLiteral("B.2");
    EXPECT_TRUE(sameKindOtherBlock(unset, empty));
}

TEST(ElementKinds, EachComparedTextMatters) {
    const Element base = ElementBuilder()
                             .ref("C1")
                             .name("К10-17")
                             .explanation("0,1 мкФ")
                             .supply("ТУ")
                             .block("A.1")
                             .quantity(1);
    struct Change {
        const char* what;
        Element other;
        bool sameBlock;
        bool otherBlock;
    };
    const Change changes[] = {
        {"other block",
         ElementBuilder()
             .ref("C1")
             .name("К10-17")
             .explanation("0,1 мкФ")
             .supply("ТУ")
             .block("A.2")
             .quantity(1),
         false, true},
        {"other letters",
         ElementBuilder()
             .ref("CC1")
             .name("К10-17")
             .explanation("0,1 мкФ")
             .supply("ТУ")
             .block("A.2")
             .quantity(1),
         false, false},
        {"other name",
         ElementBuilder()
             .ref("C1")
             .name("К10-47")
             .explanation("0,1 мкФ")
             .supply("ТУ")
             .block("A.2")
             .quantity(1),
         false, false},
        {"other explanation",
         ElementBuilder()
             .ref("C1")
             .name("К10-17")
             .explanation("0,1 мкф")
             .supply("ТУ")
             .block("A.2")
             .quantity(1),
         false, false},
        {"other supply document",
         ElementBuilder()
             .ref("C1")
             .name("К10-17")
             .explanation("0,1 мкФ")
             .supply("ТУ1")
             .block("A.2")
             .quantity(1),
         false, false},
        {"other supply document, same block",
         ElementBuilder().ref("C1").name("К10-17").explanation("0,1 мкФ").block("A.1").quantity(1),
         false, false},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sameKindSameBlock(base, c.other), c.sameBlock);
        EXPECT_EQ(sameKindOtherBlock(base, c.other), c.otherBlock);
        EXPECT_EQ(sameKindOtherBlock(c.other, base), c.otherBlock);
    }
}

TEST(ElementCopies, CopiesAreIndependent) {
    Element a = ElementBuilder()
                    .ref("C1")
                    .name("К10-17")
                    .explanation("x")
                    .supply("ТУ")
                    .block("A.1")
                    .quantity(2);
    Element b = a;
    b.name = QStringLiteral("other");
    b.quantity = 5;
    EXPECT_EQ(a.name, u("К10-17"));
    EXPECT_EQ(a.quantity, 2u);
    a = b;
    EXPECT_EQ(a.name, QStringLiteral("other"));
    EXPECT_EQ(a.quantity, 5u);
}

}  // namespace
