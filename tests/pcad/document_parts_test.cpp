/*
 * Checks that reading a document from its parts gives the same schematic as reading its assembled
 * bytes whole. A test takes the bytes of a canvas, makes a block of records for each sheet and
 * passes both, with a board designation or none, to readBothWays(). That function assembles the
 * document, reads it with readDocument() and again with readSchematic(), and compares the outcome,
 * the error text and the contents. It returns the way readDocument() took, which the tests check
 * too, so a needless fall back to the whole reading fails even when its result is right.
 */
#include "pcad/document_parts.h"

#include <QByteArrayList>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

#include "pcad/records.h"
#include "test_support.h"
#include "tool_runs.h"

using namespace bom2eskd;

namespace {

/// The blocks of a document of `count` sheets: texts and lines as the documents write them,
/// some texts with escapes, Cyrillic and the board's placeholder.
QByteArrayList makeBlocks(int count) {
    // Block lengths differ from sheet to sheet, and each "C" text is unique (sheet 2, row 1 gives
    // C21, as a block has at most 6 rows), so blocks that change places show up as differences.
    QByteArrayList blocks;
    for (int sheet = 0; sheet < count; ++sheet) {
        QByteArray block;
        // The row count goes 3, 4, 5, 6 and then starts again. The lowest row lies at y = 270 - 8
        // * 5 = 230.
        for (int row = 0; row < 3 + sheet % 4; ++row) {
            const int y = 270 - 8 * row;
            pcad::appendTextRecord(block, 22, y, QStringLiteral("C%1").arg(sheet * 10 + row));
            // Row 1 carries quotes and a backslash, and the other rows the board's placeholder.
            // The last argument alternates, so each block has records written with both of its
            // values.
            pcad::appendTextRecord(block, 52, y,
                                   row == 1 ? QString::fromUtf8("Резистор \"Р1-12\" ТУ\\2")
                                            : QString::fromUtf8("Плата ?КОД ПЛАТЫ ПЕЧАТНОЙ?"),
                                   row % 2 == 0);
            pcad::appendLineRecord(block, 20, y - 1.5, 205, y - 1.5);
        }
        blocks.append(block);
    }
    return blocks;
}

/// Fails the test where two readings differ (their warnings, which name lines, aside).
void expectSameSchematic(const pcad::Schematic& a, const pcad::Schematic& b,
                         const std::string& what) {
    EXPECT_EQ(a.fileName, b.fileName) << what;
    EXPECT_EQ(a.workspaceWidth, b.workspaceWidth) << what;
    EXPECT_EQ(a.workspaceHeight, b.workspaceHeight) << what;
    EXPECT_EQ(a.millimetresPerUnit, b.millimetresPerUnit) << what;
    // The sizes are asserted before the elements are compared, as the loops index both lists by
    // the length of the first. A failed ASSERT leaves only this function; the caller goes on.
    ASSERT_EQ(a.styles.size(), b.styles.size()) << what;
    for (size_t i = 0; i < a.styles.size(); ++i) {
        EXPECT_EQ(a.styles[i].name, b.styles[i].name) << what;
        EXPECT_EQ(a.styles[i].height, b.styles[i].height) << what;
    }
    ASSERT_EQ(a.sheets.size(), b.sheets.size()) << what;
    for (size_t s = 0; s < a.sheets.size(); ++s) {
        const pcad::Sheet& p = a.sheets[s];
        const pcad::Sheet& q = b.sheets[s];
        const std::string where = what + ", sheet " + std::to_string(s + 1);
        EXPECT_EQ(p.name, q.name) << where;
        EXPECT_EQ(p.number, q.number) << where;
        EXPECT_EQ(p.pageSize, q.pageSize) << where;
        EXPECT_EQ(p.hasPrintRegion, q.hasPrintRegion) << where;
        // Numbers are compared exactly, here and below, with no tolerance. Both ways must arrive
        // at the same value, not at a close one.
        EXPECT_EQ(std::make_tuple(p.regionX1, p.regionY1, p.regionX2, p.regionY2),
                  std::make_tuple(q.regionX1, q.regionY1, q.regionX2, q.regionY2))
            << where;
        ASSERT_EQ(p.lines.size(), q.lines.size()) << where;
        for (size_t i = 0; i < p.lines.size(); ++i) {
            const pcad::Line& l = p.lines[i];
            const pcad::Line& m = q.lines[i];
            EXPECT_EQ(std::make_tuple(l.x1, l.y1, l.x2, l.y2, l.width),
                      std::make_tuple(m.x1, m.y1, m.x2, m.y2, m.width))
                << where << ", line " << i;
        }
        ASSERT_EQ(p.texts.size(), q.texts.size()) << where;
        for (size_t i = 0; i < p.texts.size(); ++i) {
            const pcad::Text& t = p.texts[i];
            const pcad::Text& u = q.texts[i];
            EXPECT_EQ(std::make_tuple(t.x, t.y, t.text, t.field, t.style, t.height, t.justify,
                                      t.rotation, t.flipped),
                      std::make_tuple(u.x, u.y, u.text, u.field, u.style, u.height, u.justify,
                                      u.rotation, u.flipped))
                << where << ", text " << i << " " << t.text.toStdString();
        }
    }
}

/// Reads the document made of `parts` both ways: from its parts, and whole (the oracle).
/// Returns how readDocument() read it; they must agree.
pcad::DocumentReading readBothWays(const pcad::DocumentParts& parts, const std::string& what) {
    const QByteArray document = pcad::assembleDocument(parts).document;
    // A new reader for each call, so nothing it may keep from one document can reach the next
    // case.
    pcad::SchematicReader reader;
    pcad::Schematic read;
    QString error;
    const pcad::DocumentReading reading = pcad::readDocument(reader, parts, document, read, error);
    pcad::Schematic whole;
    QString wholeError;
    const bool wholeRead = pcad::readSchematic(document, whole, wholeError);
    // Composed and Whole both count as success, and only Failed has to match a refusal by
    // readSchematic(). The error texts and schematics are compared after a refusal as well, so
    // both ways must leave the same state behind.
    EXPECT_EQ(reading != pcad::DocumentReading::Failed, wholeRead) << what;
    EXPECT_EQ(error, wholeError) << what;
    expectSameSchematic(read, whole, what);
    return reading;
}

QByteArray canvasBytes(const char* name) {
    return readFile(canvastest::canvasPath(QString::fromLatin1(name)));
}

// Takes the place of the placeholder that makeBlocks() writes into its texts.
const QString kBoard = QString::fromUtf8("АБВГ.758712.001");

TEST(DocumentSchematic, LongDocumentsOfEachCanvasAreComposedAsTheWholeFileReads) {
    for (const char* name : {"per_canvas.sch", "sp_canvas.sch", "vp_canvas.sch"}) {
        const QByteArray canvas = canvasBytes(name);
        const int markers = pcad::markerLineCount(canvas);
        ASSERT_GT(markers, 0) << name;
        // The counts run across the point where the way of reading changes. A canvas with 2 marker
        // lines is read whole for 1 to 4 sheets and composed for 5 to 8.
        for (int count = 1; count <= markers + 6; ++count) {
            // Each length is read with the placeholder left without a designation and with one
            // given.
            for (const QString& board : {QString(), kBoard}) {
                const std::string what =
                    std::string(name) + ", " + std::to_string(count) + " sheets";
                const pcad::DocumentReading reading =
                    readBothWays({canvas, makeBlocks(count), board}, what);
                EXPECT_EQ(reading, count >= markers + 3 ? pcad::DocumentReading::Composed
                                                        : pcad::DocumentReading::Whole)
                    << what;
            }
        }
    }
}

/// A document not made as the composition expects.
struct OddCase {
    // The change is made to the canvas or the blocks before assembly, and `reading` is the way
    // readDocument() must then take. Whole means that the document is still readable, but not by
    // composition.
    const char* what;
    std::function<void(QByteArray& canvas, QByteArrayList& blocks)> change;
    pcad::DocumentReading reading;
};

TEST(DocumentSchematic, OddDocumentsReadAsTheWholeFileReads) {
    // Makes a change that swaps one piece of the canvas for another. The assertion inside guards
    // the case itself: if the canvas no longer held the searched text, the case would otherwise
    // run on an unchanged canvas.
    const auto replaced = [](const char* from, const char* to) {
        return [from, to](QByteArray& canvas, QByteArrayList&) {
            ASSERT_TRUE(canvas.contains(from));
            canvas.replace(from, to);
        };
    };
    // Two cases lie at the end of the integer range. The largest 32-bit signed integer is
    // 2147483647, so copies counted on from 2147483645 run out of numbers after two, and from
    // 2147483646 the first copy already has the largest one.
    const OddCase cases[] = {
        {"a block whose last record does not end its line",
         [](QByteArray&, QByteArrayList& blocks) { blocks[5].chop(1); },
         pcad::DocumentReading::Whole},
        {"a block with a field record",
         [](QByteArray&, QByteArrayList& blocks) { blocks[6] += "(field \"Title\" (pt 10 10))\n"; },
         pcad::DocumentReading::Whole},
        {"a block with a sheet's own item",
         [](QByteArray&, QByteArrayList& blocks) { blocks[4] += "(pageSize A3)\n"; },
         pcad::DocumentReading::Whole},
        {"a block that closes its sheet",
         [](QByteArray&, QByteArrayList& blocks) { blocks[5] += ")\n"; },
         pcad::DocumentReading::Failed},
        {"a block with an unclosed string",
         [](QByteArray&, QByteArrayList& blocks) { blocks[5] += "(text (pt 1 1) \"open\n"; },
         pcad::DocumentReading::Whole},
        {"two markers in the last sheet form",
         replaced("(sheetNum 2)\r\n    (fieldSetRef \"(Default)\")\r\n",
                  "(sheetNum 2)\r\n    (fieldSetRef \"(Default)\")\r\n"
                  "    (fieldSetRef \"(Default)\")\r\n"),
         pcad::DocumentReading::Whole},
        {"copies numbered by their place (no sheet number)", replaced("    (sheetNum 2)\r\n", ""),
         pcad::DocumentReading::Composed},
        {"records of the last sheet form before its marker",
         replaced("(sheetNum 2)\r\n",
                  "(sheetNum 2)\r\n    (text (pt 30.0 30.0) \"before the block\")\r\n"
                  "    (line (pt 1.0 1.0) (pt 2.0 2.0))\r\n"),
         pcad::DocumentReading::Composed},
        {"copies numbered past the largest number",
         replaced("(sheetNum 2)\r\n", "(sheetNum 2147483645)\r\n"), pcad::DocumentReading::Whole},
        {"a first copy numbered as the largest number",
         replaced("(sheetNum 2)\r\n", "(sheetNum 2147483646)\r\n"), pcad::DocumentReading::Whole},
        {"a last sheet form named otherwise", replaced("(sheet \"Sheet2\"", "(sheet \"Лист\""),
         pcad::DocumentReading::Composed},
        {"the place block's records among the canvas's",
         [](QByteArray& canvas, QByteArrayList&) {
             const int at = canvas.lastIndexOf("(sheetOrderNum");
             canvas.insert(at, "(text (pt 0.0 0.0) \"bom2eskd: the place of a sheet block\")\r\n");
         },
         pcad::DocumentReading::Whole},
    };
    // Canvas and blocks are made anew for each case, so no change carries over. The changes index
    // blocks up to 6, so the document needs at least seven; shortening it could also turn the
    // Composed cases into Whole.
    for (const OddCase& c : cases) {
        QByteArray canvas = canvasBytes("per_canvas.sch");
        QByteArrayList blocks = makeBlocks(9);
        c.change(canvas, blocks);
        EXPECT_EQ(readBothWays({canvas, blocks, kBoard}, c.what), c.reading) << c.what;
    }
}

}  // namespace
