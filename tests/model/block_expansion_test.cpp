/*
 * Checks expandBlocks, which turns a set of documents into one flat list of purchased elements. An
 * element whose supply document equals the number of a document after the first is a reference;
 * that document's contents replace it, with the quantities multiplied. The tests build small
 * hierarchies and compare the returned status, the list and the log lines between START and END.
 * Beyond the plain case they fix what happens with cycles, with quantities past 64 bits, with very
 * many expansions of one block and with hierarchies too large to expand.
 */
#include <QStringList>

#include <vector>

#include <gtest/gtest.h>

#include "base/run_log.h"
#include "element_builder.h"
#include "model/block_expansion.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// An element of a block: designator letters and number, quantity, name, supply document.
struct Part {
    const char* ref;
    quint32 quantity;
    const char* name;
    // Doubles as the link between documents: when it equals the number of a document after the
    // first, the part is a reference to that block.
    const char* supply;
};

// The parts get the document's own number, which later shows in the summary where an expanded
// element came from.
BomDocument block(const char* number, std::initializer_list<Part> parts) {
    BomDocument document;
    document.decimalNumber = u(number);
    for (const Part& p : parts) {
        const Element e = ElementBuilder()
                              .ref(p.ref)
                              .quantity(p.quantity)
                              .name(p.name)
                              .supply(p.supply)
                              .block(document.decimalNumber);
        document.elements.push_back(e);
    }
    return document;
}

/// "designator x quantity @ block" of each purchased element, in order.
QStringList summary(const std::vector<Element>& purchased) {
    // Names and supply documents are left out, so a difference in them does not show in this text.
    QStringList result;
    for (const Element& e : purchased)
        result
            << QStringLiteral("%1x%2@%3").arg(e.designator()).arg(e.quantity).arg(e.decimalNumber);
    return result;
}

// Some expected texts hold Cyrillic block numbers, hence the UTF-8 decoding of plain literals.
QStringList items(std::initializer_list<const char*> texts) {
    QStringList result;
    for (const char* text : texts)
        result << u(text);
    return result;
}

/// The body of the expansion section, between "START {" and "} END ".
QStringList body(LogCapture& log) {
    const QStringList lines = log.lines();
    const int start = lines.indexOf(QStringLiteral("START {"));
    const int end = lines.lastIndexOf(QStringLiteral("} END "));
    return lines.mid(start + 1, end - start - 1);
}

// The four log lines of one replaced reference, the last of them blank. k is the total number of
// copies, with the quantities of the levels above multiplied in, and not the quantity written in
// the document.
QStringList expansion(const char* into, const char* name, const char* number, quint32 k) {
    return {u("В сборку \"%1\"").arg(u(into)),
            u("   входит блок \"%1   %2\"   в количестве %3 экз.").arg(u(name), u(number)).arg(k),
            u("   Содержимое блока будет включено в соответствующем количестве."), QString()};
}

// Three modules with one C1 and four C2 give 3 and 12. The reference A1 itself is gone from the
// list, and the contents keep the number of the block they came from.
TEST(ExpandBlocks, ReplacesABlockByItsContentsTimesItsQuantity) {
    const std::vector<BomDocument> documents = {
        block("T", {{"R1", 2, "Р1-12", "ТУ"}, {"A1", 3, "Модуль", "B.1"}}),
        block("B.1", {{"C1", 1, "К10-17", "ТУ"}, {"C2", 4, "К53-68", "ТУ"}}),
    };
    LogCapture log;
    std::vector<Element> purchased;
    EXPECT_EQ(expandBlocks(log, documents, purchased), Expansion::Whole);
    EXPECT_EQ(summary(purchased), items({"R1x2@T", "C1x3@B.1", "C2x12@B.1"}));
    EXPECT_EQ(body(log), expansion("T", "Модуль", "B.1", 3));

    const QStringList lines = log.lines();
    // A blank line, nine banner lines, a blank line, START, four lines for the one expansion, END.
    ASSERT_EQ(lines.size(), 1 + 9 + 1 + 1 + 4 + 1);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[2],
              u("###   В список включается содержимое блоков (для ведомости покупных)  ###"));
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(lines[i].size(), 73) << i;
    EXPECT_EQ(lines[10], QString());
    EXPECT_EQ(lines[11], QStringLiteral("START {"));
    EXPECT_EQ(lines.last(), QStringLiteral("} END "));
}

// Expansion goes level by level, with contents placed after what is already in the list: R1 comes
// first, and both A.1 references of T are logged before B.1 is. X1 comes out twice, as 1 × 5 and 2
// × 5; equal parts are not merged.
TEST(ExpandBlocks, NestedBlocksMultiplyAtEveryLevel) {
    const std::vector<BomDocument> documents = {
        block("T", {{"A1", 1, "A", "A.1"}, {"R1", 1, "r", ""}, {"A2", 2, "A", "A.1"}}),
        block("A.1", {{"B1", 5, "B", "B.1"}}),
        block("B.1", {{"X1", 1, "x", ""}}),
    };
    LogCapture log;
    std::vector<Element> purchased;
    expandBlocks(log, documents, purchased);
    EXPECT_EQ(summary(purchased), items({"R1x1@T", "X1x5@B.1", "X1x10@B.1"}));
    EXPECT_EQ(body(log), expansion("T", "A", "A.1", 1) + expansion("T", "A", "A.1", 2) +
                             expansion("A.1", "B", "B.1", 5) + expansion("A.1", "B", "B.1", 10));
}

// The purchased list gets C1 with 3 × 2 = 6, while the document has to keep its 2.
TEST(ExpandBlocks, DocumentsThemselvesStayUnchanged) {
    const std::vector<BomDocument> documents = {
        block("T", {{"A1", 3, "A", "A.1"}}),
        block("A.1", {{"C1", 2, "c", ""}}),
    };
    const std::vector<BomDocument> before = documents;
    LogCapture log;
    std::vector<Element> purchased;
    expandBlocks(log, documents, purchased);
    EXPECT_EQ(summary(documents[0].elements), summary(before[0].elements));
    EXPECT_EQ(summary(documents[1].elements), summary(before[1].elements));
}

// The first document is the top level and no target for references. A part with its number T
// therefore stays an ordinary item, unless a later document carries T as well.
TEST(ExpandBlocks, CasesOfReferences) {
    struct Case {
        const char* what;
        std::vector<BomDocument> documents;
        QStringList purchased;
        QStringList log;
    };
    // A reference of quantity 0 is still logged, as 0 copies, though it adds nothing. The 64-bit
    // row computes 65536 × 65536 = 4294967296 and 65536 × 65537 = 4295032832, which 32 bits would
    // wrap to 0 and 65536. In the diamond, C.1 is reached along two separate paths, neither of
    // which contains it twice, so both are expanded.
    const Case cases[] = {
        {"quantity 0 removes the reference and adds nothing",
         {block("T", {{"A1", 0, "A", "A.1"}, {"R1", 1, "r", ""}}),
          block("A.1", {{"C1", 1, "c", ""}})},
         items({"R1x1@T"}),
         expansion("T", "A", "A.1", 0)},
        {"the top level's own number is no block",
         {block("T", {{"A1", 2, "Сам", "T"}}), block("A.1", {{"C1", 1, "c", ""}})},
         items({"A1x2@T"}),
         {}},
        {"a number no document carries is an ordinary item",
         {block("T", {{"A1", 2, "Модуль", "A.2"}}), block("A.1", {{"C1", 1, "c", ""}})},
         items({"A1x2@T"}),
         {}},
        {"a Latin letter differs from its Cyrillic twin",
         {block("АБВГ.1", {{"A1", 1, "m", "AБВГ.2"}}), block("АБВГ.2", {{"C1", 1, "c", ""}})},
         items({"A1x1@АБВГ.1"}),
         {}},
        {"one document only",
         {block("T", {{"R1", 1, "r", ""}, {"C1", 2, "c", "T"}})},
         items({"R1x1@T", "C1x2@T"}),
         {}},
        {"no document at all", {}, {}, {}},
        {"of two documents with one number the earlier is used",
         {block("T", {{"A1", 1, "A", "A.1"}}), block("A.1", {{"C1", 1, "c", ""}}),
          block("A.1", {{"D1", 1, "d", ""}})},
         items({"C1x1@A.1"}),
         expansion("T", "A", "A.1", 1)},
        {"a later document may carry the top level's number",
         {block("T", {{"A1", 1, "A", "T"}}), block("A.1", {}), block("T", {{"D1", 1, "d", ""}})},
         items({"D1x1@T"}),
         expansion("T", "A", "T", 1)},
        {"an empty document is matched by its entry's number",
         {block("T", {{"A1", 2, "A", "A.1"}, {"R1", 1, "r", ""}}), block("A.1", {})},
         items({"R1x1@T"}),
         expansion("T", "A", "A.1", 2)},
        {"products past 2^32 are whole (64-bit)",
         {block("T", {{"A1", 65536, "A", "A.1"}}),
          block("A.1", {{"C1", 65536, "c", ""}, {"C2", 65537, "c", ""}})},
         items({"C1x4294967296@A.1", "C2x4295032832@A.1"}),
         expansion("T", "A", "A.1", 65536)},
        {"a diamond is no cycle",
         {block("T", {{"A1", 1, "A", "A.1"}, {"B1", 1, "B", "B.1"}}),
          block("A.1", {{"C1", 2, "C", "C.1"}}), block("B.1", {{"C1", 3, "C", "C.1"}}),
          block("C.1", {{"X1", 1, "x", ""}})},
         items({"X1x2@C.1", "X1x3@C.1"}),
         expansion("T", "A", "A.1", 1) + expansion("T", "B", "B.1", 1) +
             expansion("A.1", "C", "C.1", 2) + expansion("B.1", "C", "C.1", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        std::vector<Element> purchased;
        EXPECT_EQ(expandBlocks(log, c.documents, purchased), Expansion::Whole);
        EXPECT_EQ(summary(purchased), c.purchased);
        EXPECT_EQ(body(log), c.log);
    }
}

// A reference is cyclic when its block is already open on the path that led to it. It then stays
// in the list with its multiplied quantity: two A.1 that hold three A.1 leave A1 with 6, and 1 × 2
// × 5 leaves 10 in the second row. Errors go by reference reached, so two ways into the same cycle
// give two of them.
TEST(ExpandBlocks, ACycleIsReportedOnceAndKeptAsAnOrdinaryItem) {
    struct Case {
        const char* what;
        std::vector<BomDocument> documents;
        QStringList purchased;
        QStringList log;
    };
    // number is the block that would be included again, into the block that holds the reference.
    // This is a single line with no blank line after it, unlike an expansion.
    const auto cycle = [](const char* number, const char* into) {
        return u("ERROR: Циклическое включение блока \"%1\" в сборку \"%2\"; содержимое блока не "
                 "включается;")
            .arg(u(number), u(into));
    };
    const Case cases[] = {
        {"a block that contains itself",
         {block("T", {{"A1", 2, "A", "A.1"}}),
          block("A.1", {{"C1", 1, "c", ""}, {"A1", 3, "A", "A.1"}})},
         items({"C1x2@A.1", "A1x6@A.1"}),
         expansion("T", "A", "A.1", 2) + QStringList{cycle("A.1", "A.1")}},
        {"two blocks that contain each other",
         {block("T", {{"A1", 1, "A", "A.1"}, {"R1", 1, "r", ""}}),
          block("A.1", {{"B1", 2, "B", "B.1"}}), block("B.1", {{"A1", 5, "A", "A.1"}})},
         items({"R1x1@T", "A1x10@B.1"}),
         expansion("T", "A", "A.1", 1) + expansion("A.1", "B", "B.1", 2) +
             QStringList{cycle("A.1", "B.1")}},
        {"a cycle reached twice is reported twice",
         {block("T", {{"A1", 1, "A", "A.1"}, {"A2", 1, "A", "A.1"}}),
          block("A.1", {{"A1", 1, "A", "A.1"}})},
         items({"A1x1@A.1", "A1x1@A.1"}),
         expansion("T", "A", "A.1", 1) + expansion("T", "A", "A.1", 1) +
             QStringList{cycle("A.1", "A.1"), cycle("A.1", "A.1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        std::vector<Element> purchased;
        // A cycle leaves the purchased list incomplete.
        EXPECT_EQ(expandBlocks(log, c.documents, purchased), Expansion::CycleLeftOut);
        EXPECT_EQ(summary(purchased), c.purchased);
        EXPECT_EQ(body(log), c.log);
    }
}

TEST(ExpandBlocks, DeepNestingMultipliesThroughEveryLevel) {
    // Block Li holds three copies of block Li+1; the deepest holds one element.
    const int depth = 200;
    std::vector<BomDocument> documents;
    // The bound is inclusive because depth counts the links: 201 documents, L0 to L200, with 200
    // references between them.
    for (int i = 0; i <= depth; ++i) {
        BomDocument document;
        document.decimalNumber = QStringLiteral("L%1").arg(i);
        ElementBuilder e;
        e.block(document.decimalNumber).letters(i < depth ? "A" : "X").quantity(i < depth ? 3 : 1);
        // The last document gets no supply document, which ends the chain with an ordinary part.
        if (i < depth)
            e.supply(QStringLiteral("L%1").arg(i + 1));
        document.elements.push_back(e);
        documents.push_back(document);
    }

    LogCapture log;
    std::vector<Element> purchased;
    // One element comes out, so the huge quantity alone does not make the expansion too large.
    EXPECT_EQ(expandBlocks(log, documents, purchased), Expansion::Whole);
    ASSERT_EQ(purchased.size(), 1u);
    EXPECT_EQ(purchased[0].refLetters, QStringLiteral("X"));
    // 3^200 is far past 64 bits: the quantity is held above the largest one the documents
    // print (the purchased-items list then reports it instead of printing a wrapped number).
    EXPECT_GT(purchased[0].quantity, kLargestQuantity);
    // One reference per level at four lines each, 800 lines in all.
    EXPECT_EQ(body(log).size(), 4 * depth);
    // 3^39 is the last power that fits; the copies of the level below are "более ...".
    EXPECT_TRUE(
        body(log).contains(u("   входит блок \"   L39\"   в количестве 4052555153018976267 "
                             "экз.")));
    EXPECT_TRUE(
        body(log).contains(u("   входит блок \"   L40\"   в количестве более "
                             "9223372036854775807 экз.")));
}

/// A block of `copies` references to `into` (quantity 2 each) and, unless `part` is null, one
/// part of its own.
BomDocument referencing(const QString& number, const QString& into, int copies,
                        const char* part = "c") {
    BomDocument document;
    document.decimalNumber = number;
    for (int k = 1; k <= copies; ++k) {
        // The buffer behind constData() lives until the end of this statement, which covers the
        // whole builder chain.
        document.elements.push_back(ElementBuilder()
                                        .ref(QStringLiteral("A%1").arg(k).toUtf8().constData())
                                        .quantity(2)
                                        .supply(into)
                                        .block(number));
    }
    // The own part follows the references; with copies at 0 it is the only element.
    if (part)
        document.elements.push_back(
            ElementBuilder().ref("C1").quantity(1).name(part).block(number));
    return document;
}

// B.1 refers to itself, so a copy of it brings one expansion entry and one cycle error. Both kinds
// of line pass the listing limit by seven and have to be cut off and summarised separately.
TEST(ExpandBlocks, ABlockExpandedMoreOftenThanListedIsSummarisedOnce) {
    // The expected texts below spell out 1000, 7 and 14, so they hold only while the constant is
    // 1000 and the excess is 7. The 14 comes from seven references of quantity 2.
    const int copies = kListedBlockExpansions + 7;
    const std::vector<BomDocument> documents = {
        referencing(QStringLiteral("T"), QStringLiteral("B.1"), copies, nullptr),
        referencing(QStringLiteral("B.1"), QStringLiteral("B.1"), 1)};
    LogCapture log;
    std::vector<Element> purchased;
    EXPECT_EQ(expandBlocks(log, documents, purchased), Expansion::CycleLeftOut);
    // Every copy is in the list: its part and its cyclic reference.
    EXPECT_EQ(purchased.size(), 2u * copies);
    const QStringList lines = body(log);
    // The summary lines are worded differently from the listed ones, so these filters do not count
    // them.
    EXPECT_EQ(lines.filter(u("   входит блок")).size(), kListedBlockExpansions);
    EXPECT_EQ(lines.filter(u("ERROR: Циклическое включение")).size(), kListedBlockExpansions);
    // The summaries stand at the end of the section, after the listed lines.
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{u("Ещё 7 включений блока \"B.1\" (в количестве 14 экз. всего) не "
                             "перечислены: перечисляются первые 1000;"),
                           QString(),
                           u("ERROR: Ещё 7 циклических включений блока \"B.1\" не перечислены: "
                             "перечисляются первые 1000;")}));
}

/// The expansion's error line of a hierarchy too large to expand.
QString tooLarge() {
    // The limit is written out as 16777216, which is 2^24, so this text has to change together
    // with the limit.
    return u(
        "ERROR: Иерархия блоков при раскрытии даёт больше 16777216 элементов; ведомость "
        "покупных и её списки не записаны;");
}

// 4^12 is 16777216, the limit itself; the parts and references of the levels above push the total
// past it.
TEST(ExpandBlocks, AHierarchyOfMoreItemsThanTheLargestExpansionIsRefusedBeforeExpanding) {
    // Four copies at each of 13 levels: 4^12 copies of the deepest block alone.
    std::vector<BomDocument> documents;
    // Levels 0 to 11 hold four references and a part. Level 12 holds the part alone, so the number
    // L13 passed to it goes unused.
    for (int level = 0; level < 13; ++level)
        documents.push_back(referencing(QStringLiteral("L%1").arg(level),
                                        QStringLiteral("L%1").arg(level + 1), level < 12 ? 4 : 0));
    LogCapture log;
    std::vector<Element> purchased;
    EXPECT_EQ(expandBlocks(log, documents, purchased), Expansion::TooLarge);
    EXPECT_TRUE(purchased.empty());
    // Compared as a whole: the error is the only line of the section, so no expansion was logged
    // before the refusal.
    EXPECT_EQ(body(log), QStringList{tooLarge()});
}

TEST(ExpandBlocks, ACycleThatMakesMoreItemsThanCountedIsStoppedAtTheLargestExpansion) {
    // T holds A.1 and B.1; A.1 holds the tree D0 (2^24 - 1 items with its references) and
    // B.1; B.1 holds A.1. Counted block by block, B.1 is one item (A.1 is being counted when
    // B.1 refers to it), but T's own copy of B.1 expands A.1 again: twice the tree in all.
    std::vector<BomDocument> documents = {
        block("T", {{"A1", 1, "A", "A.1"}, {"B1", 1, "B", "B.1"}, {"C1", 1, "c", ""}}),
        block("A.1", {{"D1", 1, "D", "D0"}, {"B1", 1, "B", "B.1"}}),
        block("B.1", {{"A1", 1, "A", "A.1"}})};
    // Level n is reached 2^n times in one tree. Levels 0 to 20 hold two references and a part,
    // level 21 the part alone, which makes 3 × (2^21 - 1) + 2^21 = 2^23 - 3 items, references
    // included. Two trees and the nine items around them come to 16777219, just past 16777216, so
    // a small cut in this data can bring it under the limit.
    for (int level = 0; level <= 21; ++level)
        documents.push_back(referencing(QStringLiteral("D%1").arg(level),
                                        QStringLiteral("D%1").arg(level + 1), level < 21 ? 2 : 0));
    LogCapture log;
    std::vector<Element> purchased;
    EXPECT_EQ(expandBlocks(log, documents, purchased), Expansion::TooLarge);
    // What was expanded before the stop must not reach the caller as a list.
    EXPECT_TRUE(purchased.empty());
    // A search instead of a full comparison, since this hierarchy is refused only after expansion
    // has begun and other lines can precede the error.
    EXPECT_TRUE(body(log).contains(tooLarge()));
}

}  // namespace
