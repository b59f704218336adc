/*
 * Tests the way from the bytes of a KiCad netlist to the rows of the documents. readNetlist turns
 * XML or S-expression text into a title block and components, or gives one error with its line and
 * column. componentTexts, expandTemplate and russianValue turn a component's fields into kind,
 * name, supply document and note. readKicadNetlist joins these steps, delivers elements and writes
 * a log. The tests follow that order, so a failure near the top can explain later ones. Expected
 * Russian messages are compared in full, so a change of wording has to be made here too.
 */
#include "input/kicad_netlist.h"

#include <gtest/gtest.h>

#include <QTextStream>

#include "base/run_log.h"
#include "model/text_pool.h"
#include "test_support.h"

namespace bom2eskd {
namespace input {
namespace {

// The literals are taken as UTF-8 bytes, so Cyrillic text arrives intact in inputs and expected
// values alike. Reading stops at the first NUL.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The same small netlist in both syntaxes, as KiCad 9 writes them (trimmed): a title block, a
// component with set A fields and flags, and sections the documents do not need.
const char kXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<export version="E">
  <design>
    <source>/tmp/board.kicad_sch</source>
    <sheet number="1" name="/" tstamps="/">
      <title_block>
        <title>Плата &amp; усилителя</title>
        <company>ООО «Вектор»</company>
        <rev/>
        <date>2025-03-01</date>
        <comment number="1" value="АБВГ.112345.001 Э3"/>
        <comment number="2" value="Иванов"/>
      </title_block>
    </sheet>
    <sheet number="2" name="/sub/" tstamps="/1/">
      <title_block><title>Другой лист</title></title_block>
    </sheet>
  </design>
  <components>
    <comp ref="R1">
      <value>4.7k</value>
      <footprint>R_0603</footprint>
      <fields>
        <field name="Тип">Резистор {Резисторы}</field>
        <field name="Footprint">R_0603</field>
        <field name="Datasheet"/>
        <field name="Description"/>
      </fields>
      <libsource lib="my" part="R" description="Resistor"/>
      <property name="Тип" value="Резистор {Резисторы}"/>
      <property name="dnp"/>
      <sheetpath names="/" tstamps="/"/>
    </comp>
    <comp ref="C2">
      <value>a"b\c&lt;&#x41;&#66;</value>
      <fields><field name="Примечание"><![CDATA[x<y]]></field></fields>
      <property name="exclude_from_bom"/>
      <property name="exclude_from_board"/>
      <units><unit name="A"/></units>
      <variants/>
    </comp>
  </components>
  <libparts><libpart lib="my" part="R"/></libparts>
  <nets><net code="1" name="GND"><node ref="R1" pin="1"/></net></nets>
</export>
)";

const char kSexpr[] = R"((export (version "E")
  (design
    (source "/tmp/board.kicad_sch")
    (sheet (number "1") (name "/") (tstamps "/")
      (title_block
        (title "Плата & усилителя")
        (company "ООО «Вектор»")
        (rev)
        (date "2025-03-01")
        (comment (number "1") (value "АБВГ.112345.001 Э3"))
        (comment (number "2") (value "Иванов"))))
    (sheet (number "2") (name "/sub/") (tstamps "/1/")
      (title_block (title "Другой лист"))))
  (components
    (comp (ref "R1")
      (value "4.7k")
      (footprint "R_0603")
      (fields
        (field (name "Тип") "Резистор {Резисторы}")
        (field (name "Footprint") "R_0603")
        (field (name "Datasheet"))
        (field (name "Description")))
      (libsource (lib "my") (part "R") (description "Resistor"))
      (property (name "Тип") (value "Резистор {Резисторы}"))
      (property (name "dnp"))
      (sheetpath (names "/") (tstamps "/")))
    (comp (ref "C2")
      (value "a\"b\\c<AB")
      (fields (field (name "Примечание") "x<y"))
      (property (name "exclude_from_bom"))
      (property (name "exclude_from_board"))
      (units (unit (name "A")))
      (variants)))
  (libparts (libpart (lib "my") (part "R")))
  (nets (net (code "1") (name "GND") (node (ref "R1") (pin "1")))))
)";

TEST(KicadNetlist, BothSyntaxesGiveTheSameComponentsAndTitleBlock) {
    const struct {
        const char* text;
        // Line on which R1 begins. Its column needs no entry: both literals indent it by four
        // blanks, which gives 5.
        int line;
    } syntaxes[] = {{kXml, 20}, {kSexpr, 15}};
    for (const auto& syntax : syntaxes) {
        const char* const text = syntax.text;
        // The first character, < or (, is enough to tell which syntax a failure belongs to.
        SCOPED_TRACE(text[0]);
        Netlist netlist;
        NetlistError error;
        // Stops the test and prints the reader's own message; the checks below would otherwise
        // look at a netlist that was not filled.
        ASSERT_TRUE(readNetlist(QByteArray(text), netlist, error)) << error.message.toStdString();
        const NetlistTitleBlock& title = netlist.titleBlock;
        // The second sheet has a title block with another title, which must not replace the one of
        // the root sheet. The XML text has &amp; here, the other a plain &.
        EXPECT_EQ(title.title, u("Плата & усилителя"));
        EXPECT_EQ(title.company, u("ООО «Вектор»"));
        EXPECT_EQ(title.date, u("2025-03-01"));
        // The file numbers comments from 1 and the array from 0: number 1 lands in comments[0],
        // and comments[2] stays empty because there is no comment 3.
        EXPECT_EQ(title.comments[0], u("АБВГ.112345.001 Э3"));
        EXPECT_EQ(title.comments[1], u("Иванов"));
        EXPECT_TRUE(title.comments[2].isEmpty());
        // An assert, since indexes 0 and 1 are read below.
        ASSERT_EQ(netlist.components.size(), 2u);
        const NetlistComponent& r1 = netlist.components[0];
        EXPECT_EQ(r1.reference, u("R1"));
        EXPECT_EQ(r1.line, syntax.line);
        EXPECT_EQ(r1.column, 5);
        EXPECT_EQ(r1.value, u("4.7k"));
        EXPECT_EQ(r1.footprint, u("R_0603"));
        EXPECT_EQ(r1.description, u("Resistor"));  // the library's, the field being empty
        EXPECT_EQ(r1.libraryPart, u("R"));
        // The file gives R1 four fields and one is left. Footprint, Datasheet and Description are
        // not put in this list, and the property that repeats Тип adds no second copy.
        ASSERT_EQ(r1.fields.size(), 1u);
        EXPECT_EQ(r1.fields[0].first, u("Тип"));
        EXPECT_EQ(r1.fields[0].second, u("Резистор {Резисторы}"));
        // The dnp property has no value; its presence sets the flag. The two exclusions on C2 work
        // the same way. Each flag is also checked on the component that lacks it, so a mix-up
        // between them shows.
        EXPECT_TRUE(r1.dnp);
        EXPECT_FALSE(r1.excludeFromBom);
        EXPECT_FALSE(r1.excludeFromBoard);
        const NetlistComponent& c2 = netlist.components[1];
        EXPECT_EQ(c2.value, u("a\"b\\c<AB"));
        ASSERT_EQ(c2.fields.size(), 1u);
        // In the XML this text is in a CDATA section, where < is an ordinary character and needs
        // no escape.
        EXPECT_EQ(c2.fields[0].second, u("x<y"));
        EXPECT_FALSE(c2.dnp);
        EXPECT_TRUE(c2.excludeFromBom);
        EXPECT_TRUE(c2.excludeFromBoard);
    }
}

// A text already found is kept, and an empty one is filled from a later unit. A is empty in the
// first list, so a2 is taken from the second; B already has b1, so b2 is dropped. The order stays
// A, B although B was the first to get a text.
TEST(KicadNetlist, FieldsOfSeveralUnitsAreMergedFirstTextFirst) {
    const char text[] = R"((export (components (comp (ref "U1")
        (fields (field (name "A")) (field (name "B") "b1"))
        (fields (field (name "A") "a2") (field (name "B") "b2"))))))";
    Netlist netlist;
    NetlistError error;
    ASSERT_TRUE(readNetlist(QByteArray(text), netlist, error));
    ASSERT_EQ(netlist.components.size(), 1u);
    const auto& fields = netlist.components[0].fields;
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].second, u("a2"));
    EXPECT_EQ(fields[1].second, u("b1"));
}

// EF BB BF is the UTF-8 byte order mark. It and the blanks after it have to be passed over before
// the first character decides the syntax. The second input also puts an XML comment before the
// root. An export without components is read without an error.
TEST(KicadNetlist, ByteOrderMarkAndLeadingBlanksAreRead) {
    Netlist netlist;
    NetlistError error;
    EXPECT_TRUE(readNetlist(QByteArray("\xEF\xBB\xBF\n  (export)"), netlist, error));
    EXPECT_TRUE(readNetlist(QByteArray("\xEF\xBB\xBF<!-- c --><export/>"), netlist, error));
}

// Every malformed file is refused at a place, with what is wrong there; nothing is expanded.
TEST(KicadNetlist, MalformedFilesAreRefusedWithLineAndColumn) {
    // A construct left open is reported where it begins, not where the text ran out: a list or
    // element at its opening, a string at its first quote. In (export (a "x)) eight characters
    // come before (a and three more before the quote, so the column is 12.
    const struct {
        const char* text;
        int line;
        int column;
        // Names the innermost construct left open, so the message is about (comp and not about the
        // (components or (export around it.
        const char* message;
    } cases[] = {
        {"", 1, 1, "файл пуст"},
        {"  \n ", 2, 2, "файл пуст"},
        {"export", 1, 1, "это не список соединений KiCad: он начинается с \"<\" (XML) или \"(\""},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE export [<!ENTITY a \"aaaa\">]>\n<export>&a;</export>",
         2, 1, "объявление DTD (\"<!DOCTYPE\") не допускается"},
        {"<export><!DOCTYPE x></export>", 1, 9, "объявление DTD (\"<!\") не допускается"},
        {"<export>\n  <design>&lol;</design></export>", 2, 11,
         "ссылка на сущность \"&lol;\" не допускается: читаются только &lt; &gt; &amp; &quot; "
         "&apos; и ссылки на символы"},
        {"<export a=\"&x\"/>", 1, 12, "ссылка \"&x\" без \";\""},
        {"<export>&#xD800;</export>", 1, 9, "неверная ссылка на символ \"&#xD800;\""},
        {"<export>\n <components>\n </design>\n</export>", 3, 2,
         "закрывающий тег \"</design>\" не соответствует открывающему \"<components>\" (строка 2)"},
        {"<export>\n <components>", 2, 2, "элемент \"<components>\" не закрыт до конца файла"},
        {"<export a=b/>", 1, 11, "ожидалось значение атрибута в кавычках"},
        {"<export a=\"<\"/>", 1, 12, "знак \"<\" внутри значения атрибута"},
        {"<export/>\n<export/>", 2, 1, "лишний текст после корневого элемента"},
        {"<design/>", 1, 1, "это не список соединений KiCad: корень \"design\", а не \"export\""},
        {"<export><comp ref=\"\xD0\"/></export>", 1, 20, "байты не в кодировке UTF-8"},
        {"<export>\n  ab\xC3\x28</export>", 2, 5, "байты не в кодировке UTF-8"},
        {"(export\n  (components (comp (ref \"R1\")", 2, 15,
         "список \"(comp\" не закрыт до конца файла"},
        {"(export (a \"x))", 1, 12, "строка в кавычках не закрыта до конца файла"},
        {"(export ((a)))", 1, 10, "ожидалось имя списка"},
        {"(export) x", 1, 10, "лишний текст после корневого списка"},
        {"(design)", 1, 1, "это не список соединений KiCad: корень \"design\", а не \"export\""},
        {"(export (a \"\xFF\"))", 1, 12, "байты не в кодировке UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Netlist netlist;
        NetlistError error;
        // A QByteArray made from a char pointer ends at the first NUL, so a row of the table
        // cannot hold a zero byte.
        EXPECT_FALSE(readNetlist(QByteArray(c.text), netlist, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        EXPECT_EQ(error.message, u(c.message));
    }
}

// Both inputs open 100000 levels and close none. A reader that called itself for each level
// without a limit could run out of stack, and one that went on to the end would report something
// left open. The expected message shows that the depth limit stops it first.
TEST(KicadNetlist, NestingDeeperThanKicadWritesIsRefusedNotRecursedInto) {
    // The replace calls turn each bracket into a named list or element, "(a " or "<a>". With bare
    // brackets the error about a missing list name would come before the depth limit is reached.
    for (const QByteArray& text :
         {QByteArray("(export ") + QByteArray(100000, '(').replace("(", "(a "),
          QByteArray("<export>") + QByteArray(100000, '<').replace("<", "<a>")}) {
        Netlist netlist;
        NetlistError error;
        EXPECT_FALSE(readNetlist(text, netlist, error));
        EXPECT_EQ(error.message, u("слишком глубокая вложенность"));
        // There are no line ends in the text, so the line is 1. The column depends on where the
        // limit lies and is left unchecked.
        EXPECT_EQ(error.line, 1);
    }
}

// -- Field conventions ------------------------------------------------------------------------

NetlistComponent component(const char* reference, const char* value,
                           std::vector<std::pair<const char*, const char*>> fields) {
    // Fields keep the order given. Description, library part, footprint and datasheet stay empty,
    // so a test that needs them sets them afterwards.
    NetlistComponent c;
    c.reference = u(reference);
    c.value = u(value);
    for (const auto& field : fields)
        c.fields.emplace_back(u(field.first), u(field.second));
    return c;
}

// In Тип the text before the braces is the singular, the text inside them the plural. The name is
// a template: ${Значение} takes the value in Russian form, 330k as 330кОм; ${ ±|Допуск|} gives "
// ±5%"; ${-|Пусто|-} vanishes with both hyphens, as there is no such field; the escaped \{x\|y\}
// comes out as {x|y}.
TEST(KicadFields, SetAKindNameTemplateDocumentNoteAdjust) {
    const NetlistComponent r =
        component("R3", "330k",
                  {{"Тип", "Резистор {Резисторы}"},
                   {"Наименование", "Р1-12-0,125-${Значение}${ ±|Допуск|}${-|Пусто|-} \\{x\\|y\\}"},
                   {"Допуск", "5%"},
                   {"Документ", "ШКАБ.434110.002ТУ"},
                   {"Примечание", "Подбор"},
                   {"Подбирают при регулировании", "да"}});
    const ComponentTexts texts = componentTexts(r, {});
    EXPECT_EQ(texts.set, FieldSet::A);
    EXPECT_EQ(texts.kindSingular, u("Резистор"));
    EXPECT_EQ(texts.kindPlural, u("Резисторы"));
    EXPECT_EQ(texts.name, u("Р1-12-0,125-330кОм ±5% {x|y}"));
    EXPECT_EQ(texts.supplyDocument, u("ШКАБ.434110.002ТУ"));
    EXPECT_EQ(texts.note, u("Подбор"));
    // The text да turns this flag on; the set B test below has нет, which leaves it off.
    EXPECT_TRUE(texts.adjust);
    EXPECT_FALSE(texts.notInPartsList);
}

// Inside a template the standard fields go by Russian names. ${Нет} finds no field and gives
// nothing, but the blank before it and the dot after it belong to the template and stay, hence
// "MCU ." at the end.
TEST(KicadFields, SetANameAliasesOfTheStandardFields) {
    NetlistComponent c = component("DD1", "STM32F103",
                                   {{"Наименование",
                                     "${Значение} ${Обозначение} "
                                     "${Посад.место} ${Документация} "
                                     "${Описание} ${Нет}."}});
    c.footprint = u("LQFP48");
    c.datasheet = u("ds.pdf");
    c.description = u("MCU");
    EXPECT_EQ(componentTexts(c, {}).name, u("STM32F103 DD1 LQFP48 ds.pdf MCU ."));
}

// Тип means the kind in set A, but beside Группа and Марка it is a part of the name, and the kind
// comes from Группа. The name is mark, value and type joined by blanks; the empty Класс точности
// is skipped without leaving a double blank.
TEST(KicadFields, SetBNameJoinedWithoutEmptyParts) {
    const NetlistComponent c = component("C4", "4n7",
                                         {{"Группа", "Конденсатор {Конденсаторы}"},
                                          {"Марка", "К10-17б-Н90"},
                                          {"Класс точности", ""},
                                          {"Тип", "В"},
                                          {"Стандарт", "ОЖО.460.107ТУ"},
                                          {"Исключён из ПЭ", ""},
                                          {"Подбирают при регулировании", "нет"}});
    const ComponentTexts texts = componentTexts(c, {});
    EXPECT_EQ(texts.set, FieldSet::B);
    EXPECT_EQ(texts.kindPlural, u("Конденсаторы"));
    EXPECT_EQ(texts.name, u("К10-17б-Н90 4,7нФ В"));
    // A mark that ends with a hyphen takes the value directly, without a blank: К10-17б-Н90- and
    // 0.1u give К10-17б-Н90-0,1мкФ.
    const NetlistComponent hyphen =
        component("C5", "0.1u", {{"Группа", "Конденсатор"}, {"Марка", "К10-17б-Н90-"}});
    EXPECT_EQ(componentTexts(hyphen, {}).name, u("К10-17б-Н90-0,1мкФ"));
    EXPECT_EQ(texts.supplyDocument, u("ОЖО.460.107ТУ"));
    // The field Исключён из ПЭ has an empty text and still counts as yes: its presence is enough.
    // The adjust field below is present too, but says нет.
    EXPECT_TRUE(texts.notInPartsList);
    EXPECT_FALSE(texts.adjust);
}

// Without braces there is one form of the kind, and the set decides where it goes: to the singular
// for Тип, to the plural for Группа. Blanks around the text are trimmed. An empty QString equals a
// null one in a comparison, so the form left out may be either.
TEST(KicadFields, KindWithoutBracesIsSetAsSingularAndSetBsGroup) {
    const ComponentTexts a = componentTexts(component("R1", "1k", {{"Тип", " Резистор "}}), {});
    EXPECT_EQ(a.set, FieldSet::A);
    EXPECT_EQ(a.kindSingular, u("Резистор"));
    EXPECT_EQ(a.kindPlural, QString());
    const ComponentTexts b = componentTexts(component("R1", "1k", {{"Группа", "Резисторы"}}), {});
    EXPECT_EQ(b.set, FieldSet::B);
    EXPECT_EQ(b.kindSingular, QString());
    EXPECT_EQ(b.kindPlural, u("Резисторы"));
}

// The value, in Russian form, is the name unless it is ~ or merely repeats the library part; then
// the description is taken. U1 and U2 both repeat their part, but U2 has no description, so its
// value is used after all. D1 keeps its value because it differs from the part D.
TEST(KicadFields, NeitherSetTakesValueThenDescription) {
    const struct {
        const char* reference;
        const char* value;
        const char* description;
        const char* part;
        const char* name;
    } cases[] = {
        {"R1", "10k", "Resistor", "R", "10кОм"},
        {"R2", "~", "Resistor", "R", "Resistor"},
        {"J1", "Conn_01x04", "Generic connector", "Conn_01x04", "Generic connector"},
        {"U1", "LM358", "Op amp", "LM358", "Op amp"},
        {"U2", "LM358", "", "LM358", "LM358"},
        {"D1", "1N4148", "Diode", "D", "1N4148"},
    };
    for (const auto& c : cases) {
        NetlistComponent component;
        component.reference = u(c.reference);
        component.value = u(c.value);
        component.description = u(c.description);
        component.libraryPart = u(c.part);
        const ComponentTexts texts = componentTexts(component, {});
        EXPECT_EQ(texts.set, FieldSet::Neither);
        EXPECT_EQ(texts.name, u(c.name)) << c.reference;
        EXPECT_TRUE(texts.supplyDocument.isEmpty());
    }
}

TEST(KicadFields, MappingNamesOtherFieldsForEachRole) {
    FieldMapping mapping;
    for (const auto& entry :
         std::vector<std::pair<const char*, const char*>>{{"Вид", "Kind"},
                                                          {"Наименование", "Name"},
                                                          {"Документ", "Spec"},
                                                          {"Примечание", "Note"},
                                                          {"Подбор", "Tune"},
                                                          {"Исключение", "NoPE"}}) {
        // Has no value until fieldRoleOfKey sets it, so the assert must come before it is used as
        // an index.
        FieldRole role;
        ASSERT_TRUE(fieldRoleOfKey(u(entry.first), role));
        mapping[role] = u(entry.second);
    }
    FieldRole role;
    // Тип is a field name of the standard sets, not a key of a role; the key for the kind is Вид.
    EXPECT_FALSE(fieldRoleOfKey(u("Тип"), role));
    // With mapped fields present, the standard names no longer apply to this component: its own
    // Документ is passed over and the document comes from Spec. NoPE is empty but present, which
    // counts as yes.
    const NetlistComponent c = component("L1", "33u",
                                         {{"Kind", "Дроссель {Дроссели}"},
                                          {"Name", "SDR1307-${Значение}"},
                                          {"Spec", "Bourns"},
                                          {"Note", "n"},
                                          {"Tune", "1"},
                                          {"NoPE", ""},
                                          {"Документ", "не этот"}});
    const ComponentTexts texts = componentTexts(c, mapping);
    EXPECT_EQ(texts.set, FieldSet::Mapped);
    EXPECT_EQ(texts.kindSingular, u("Дроссель"));
    EXPECT_EQ(texts.name, u("SDR1307-33мкГн"));
    EXPECT_EQ(texts.supplyDocument, u("Bourns"));
    EXPECT_EQ(texts.note, u("n"));
    EXPECT_TRUE(texts.adjust);
    EXPECT_TRUE(texts.notInPartsList);
    // A component without any mapped field keeps its own convention.
    EXPECT_EQ(componentTexts(component("R1", "1k", {{"Документ", "ТУ"}}), mapping).set,
              FieldSet::A);
}

// Text that does not form a template is copied unchanged: an unclosed ${, or two or four parts
// between bars. ${x|A|y} sets x and y around the text of A; for B, which is empty, they go too. A
// backslash makes the next character plain, so in ${\}|A|\|} the prefix is } and the suffix is |,
// giving }a|. The C++ literals double each backslash.
TEST(KicadFields, TemplatesWithoutAClosingBraceOrWithTwoPartsStay) {
    // Takes the place of a component: A has a text, any other name is empty. ${ A } gives "a" as
    // well, so the name is trimmed before the lookup.
    const auto field = [](const QString& name) { return name == u("A") ? u("a") : QString(); };
    const struct {
        const char* pattern;
        const char* text;
    } cases[] = {
        {"${A}", "a"},
        {"${x|A|y}", "xay"},
        {"${x|B|y}", ""},
        {"${A", "${A"},
        {"${x|A}", "${x|A}"},
        {"\\${A}", "${A}"},
        {"$A {A}", "$A {A}"},
        {"${ A }", "a"},
        {"\\\\", "\\"},
        {"${\\}|A|\\|}", "}a|"},
        {"${a|b|c|A}", "${a|b|c|A}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expandTemplate(u(c.pattern), field), u(c.text)) << c.pattern;
}

// A multiplier may stand in place of the decimal mark, as in 4n7 for 4,7нФ. The letter m is mega
// for R but milli for C and L: 1m gives 1МОм, yet 1мФ. A bare number means ohms for R, picofarads
// for C and henries for L. R is a decimal mark in 1R5 for a resistor, while 2R2 for an inductor
// stays as written.
TEST(KicadValues, ResistorsCapacitorsInductorsInRussianForm) {
    const struct {
        // Compared as a whole, not by the first letter: RN is not treated as R, so its 10k stays.
        const char* letters;
        // Text after a blank is kept behind the converted value, as in "10k 1%"; blanks at the
        // ends are dropped, as in " 4n7 ".
        const char* value;
        const char* russian;
    } cases[] = {
        {"R", "330к", "330кОм"},
        {"C", "4.7мк", "4,7мкФ"},
        {"C", "4n7", "4,7нФ"},
        {"R", "1R5", "1,5Ом"},
        {"R", "68", "68Ом"},
        {"R", "10k", "10кОм"},
        {"R", "2k2", "2,2кОм"},
        {"R", "4M7", "4,7МОм"},
        {"R", "1m", "1МОм"},
        {"R", "0,25", "0,25Ом"},
        {"C", "100", "100пФ"},
        {"C", "0.1u", "0,1мкФ"},
        {"C", "100n", "100нФ"},
        {"C", "22p", "22пФ"},
        {"C", "10µ", "10мкФ"},
        {"C", "1m", "1мФ"},
        {"L", "33u", "33мкГн"},
        {"L", "1m5", "1,5мГн"},
        {"L", "10", "10Гн"},
        {"R", "10k 1%", "10кОм 1%"},
        // Values that already have a unit, and texts that are no value, stay.
        {"R", "10kOhm", "10kOhm"},
        {"C", "47uF/63V", "47uF/63V"},
        {"C", "100 нФ", "100 нФ"},
        {"R", "10 кОм", "10 кОм"},
        {"R", "R", "R"},
        {"R", "", ""},
        {"R", "1.", "1."},
        {"L", "2R2", "2R2"},
        {"D", "10k", "10k"},
        {"RN", "10k", "10k"},
        {"C", " 4n7 ", "4,7нФ"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(russianValue(u(c.letters), u(c.value)), u(c.russian))
            << c.letters << " " << c.value;
}

// Both mu characters become мк, the ohm signs Ом, the multiplication sign a letter х and ℃ the
// pair °С, while ± stays. Such substitutions leave the missing list empty; it receives the
// characters that had to become a question mark.
TEST(KicadTexts, CharactersWindows1251LacksAreSpelledOrReplaced) {
    QStringList missing;
    EXPECT_EQ(windows1251Text(u("4,7µF 10Ω ±5% 5×11 85℃ 1Ω μ"), &missing),
              u("4,7мкF 10Ом ±5% 5х11 85°С 1Ом мк"));
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_EQ(windows1251Text(u("a✓b😀c"), &missing), u("a?b?c"));
    // The emoji takes two UTF-16 units in a QString but gives one question mark and one entry, so
    // the text has to be walked by whole characters, not by QChar.
    EXPECT_EQ(missing, QStringList({u("✓"), u("😀")}));
}

// Letters and then digits up to the end are required. R has no number, 12 has no letters, and a
// trailing question mark spoils X1? in spite of its digit. 99999999999 is above 4294967295, the
// largest quint32, and is refused, not wrapped round.
TEST(KicadTexts, ReferencesSplitOrRefusedWhenUnannotated) {
    const struct {
        const char* reference;
        bool annotated;
        const char* letters;
        quint32 number;
    } cases[] = {{"R1", true, "R", 1},  {"DD12", true, "DD", 12},      {"R?", false, "", 0},
                 {"R", false, "", 0},   {"12", false, "", 0},          {"", false, "", 0},
                 {"X1?", false, "", 0}, {"C99999999999", false, "", 0}};
    for (const auto& c : cases) {
        QString letters;
        // No row expects 7, so a split that returned true without setting the number would be
        // noticed.
        quint32 number = 7;
        EXPECT_EQ(splitReference(u(c.reference), letters, number), c.annotated) << c.reference;
        // After a refusal the outputs are not checked; the letters and numbers in those rows are
        // fillers.
        if (c.annotated) {
            EXPECT_EQ(letters, u(c.letters));
            EXPECT_EQ(number, c.number);
        }
    }
}

// -- Elements and the log ---------------------------------------------------------------------

struct Read {
    // Taken from ReportReading after the run. It is false in the tests below where an ERROR was
    // logged, even if elements were delivered.
    bool whole = false;
    std::vector<Element> elements;
    QString log;
};

// Runs the full reading with a fixed file name and document number. The stream writes into
// read.log and the reading fills read.elements, so both results are already in the struct that is
// returned. whole() is asked after readKicadNetlist, since it tells how that run went.
Read readElements(const QByteArray& bytes, bool keepDnp = false) {
    Read read;
    QTextStream stream(&read.log);
    RunLog log(&stream);
    const QString path = u("board.net");
    const QString number = u("АБВГ.1");
    TextPool texts;
    ReadingOptions options;
    // Set before the reading is constructed, so it takes effect whether the options are copied
    // there or referred to.
    options.keepDnp = keepDnp;
    ReportReading reading(log, path, number, texts, read.elements, options);
    readKicadNetlist(bytes, reading);
    read.whole = reading.whole();
    stream.flush();
    return read;
}

TEST(KicadElements, FlagsUnannotatedAndDuplicateReferences) {
    const QByteArray text(R"((export (components
  (comp (ref "R1") (value "1k") (fields (field (name "Тип") "Резистор {Резисторы}")))
  (comp (ref "R?") (value "1k"))
  (comp (ref "R1") (value "2k"))
  (comp (ref "C1") (value "1u") (property (name "dnp")))
  (comp (ref "C2") (value "1u") (property (name "exclude_from_bom")))
  (comp (ref "HS1") (value "Радиатор") (property (name "exclude_from_board")))
  (comp (ref "R2") (value "1k") (fields (field (name "Примечание") "✓")
                                       (field (name "Подбирают при регулировании") "+")))))
)");
    const Read read = readElements(text);
    // R? and the repeated R1 are errors, yet the remaining components are still delivered.
    EXPECT_FALSE(read.whole);
    ASSERT_EQ(read.elements.size(), 3u);
    EXPECT_EQ(read.elements[0].designator(), u("R1"));
    // 1кОм and not 2кОм: of the two R1 the first is kept.
    EXPECT_EQ(read.elements[0].name, u("1кОм"));
    EXPECT_EQ(read.elements[0].decimalNumber, u("АБВГ.1"));
    EXPECT_EQ(read.elements[0].quantity, 1u);
    EXPECT_EQ(read.elements[1].designator(), u("HS1"));
    // HS1 has exclude_from_board, which takes it out of the parts list and leaves it in the
    // specification.
    EXPECT_FALSE(read.elements[1].inPartsList);
    EXPECT_TRUE(read.elements[1].inSpecification);
    EXPECT_EQ(read.elements[2].designator(), u("R2"));
    EXPECT_TRUE(read.elements[2].adjust);
    EXPECT_EQ(read.elements[2].note, u("?"));
    // The log is compared as a whole, so order counts: messages on components in file order, then
    // the summary. It counts 2, HS1 and R2; the note and adjust fields of R2 do not make a set.
    // The four dropped components have no set either but are left out, else the number would be 6.
    EXPECT_EQ(
        read.log,
        u("ERROR: Компонент \"R?\" (строка 3, столбец 3) не пронумерован; пронумеруйте компоненты "
          "схемы;\n"
          "ERROR: Компонент \"R1\" (строка 4, столбец 3): позиционное обозначение повторяется "
          "(впервые: строка 2, столбец 3); оставлен первый;\n"
          "   Компонент \"C1\" (строка 5, столбец 3) не устанавливается (DNP) и не входит в "
          "документы;\n"
          "   Компонент \"C2\" (строка 6, столбец 3) исключён из перечня материалов "
          "(exclude_from_bom);\n"
          "WARNING : Компонент \"R2\" (строка 8, столбец 3): символа \"✓\" нет в кодировке "
          "Windows-1251; записан \"?\";\n"
          "WARNING : Файл \"board.net\": у 2 компонент(ов) нет полей \"Тип\", \"Наименование\", "
          "\"Документ\" (набор А) и \"Группа\", \"Марка\", \"Класс точности\", \"Стандарт\", "
          "\"Исключён из ПЭ\" (набор Б); их наименование взято из значения (Value) и описания "
          "(Description), документ на поставку пуст;\n"));
}

// By default a DNP component is dropped, as C1 was in the test above. When kept, its own note "x"
// gives way to the fixed text, and it stays out of the specification.
TEST(KicadElements, DnpKeptInThePartsListOnlyWhenAsked) {
    const QByteArray text(R"((export (components (comp (ref "C1") (value "1u")
        (fields (field (name "Примечание") "x")) (property (name "dnp"))))))");
    const Read read = readElements(text, true);
    EXPECT_TRUE(read.whole);
    ASSERT_EQ(read.elements.size(), 1u);
    EXPECT_EQ(read.elements[0].note, u("Не устанавливать"));
    EXPECT_TRUE(read.elements[0].inPartsList);
    EXPECT_FALSE(read.elements[0].inSpecification);
}

TEST(KicadElements, MalformedFileIsOneErrorWithPathLineAndColumn) {
    // The syntax error stops the reading before any element is made, and no summary follows it.
    // One blank and the twelve characters of "(components " come before (comp, so its column is
    // 14.
    const Read read = readElements(QByteArray("(export\n (components (comp"));
    EXPECT_FALSE(read.whole);
    EXPECT_TRUE(read.elements.empty());
    EXPECT_EQ(read.log, u("ERROR: Файл \"board.net\", строка 2, столбец 14: список \"(comp\" не "
                          "закрыт до конца файла;\n"));
}

}  // namespace
}  // namespace input
}  // namespace bom2eskd
