// The check of written documents: every text inside its cell of the form and off the others'
// letters. Documents made of the parts list's canvas with one or two texts put where a fault
// would put them.

#include "sheets/text_check.h"

#include <gtest/gtest.h>

#include "pcad/canvas_fields.h"
#include "pcad/document_parts.h"
#include "pcad/records.h"
#include "render/sheet_geometry.h"
#include "test_support.h"

using namespace bom2eskd;
using Fault = sheets::MisplacedText::Fault;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Reads the real canvas from the source tree, so the coordinates in these tests depend on its
// lines and must follow when the form is redrawn.
QByteArray partsListCanvas() {
    return readFile(sourceDir() + QStringLiteral("/canvas/per_canvas.sch"));
}

/// A document of three sheets of the parts list's canvas (the third a copy of its later-sheet
/// form), `records` on sheet `sheet`.
QByteArray document(int sheet, const QByteArray& records,
                    const std::vector<pcad::FieldValue>& fields = {}) {
    pcad::DocumentParts parts;
    // Values are set before assembly, so a sheet copied from the canvas carries them too.
    parts.canvas = pcad::setFieldValues(partsListCanvas(), fields);
    // One block for each sheet, which makes the assembler produce the third. `sheet` indexes this
    // list from 1, so it must be 1 to 3.
    parts.blocks = {QByteArray(), QByteArray(), QByteArray()};
    parts.blocks[sheet - 1] = records;
    return pcad::assembleDocument(parts).document;
}

// A null `justify` leaves the text without an explicit setting. The result is a plain record, so
// several can be joined with + to put more texts on one sheet.
QByteArray text(double x, double y, const char* utf8, const char* justify = nullptr) {
    QByteArray record;
    pcad::appendPlacedTextRecord(record, x, y, u(utf8), "GostB-12", justify);
    return record;
}

/// A text turned by 90 degrees, centred on its point, as the margin cells hold them.
QByteArray turned(double x, double y, const char* utf8) {
    // The record is put together by hand, with the rotation added. Nothing is escaped, so the text
    // must not contain quotes or backslashes.
    return "(text (pt " + QByteArray::number(x) + " " + QByteArray::number(y) + ") \"" +
           cp1251(u(utf8)) + "\" (textStyleRef \"GostB-12\") (rotation 90.0) (justify Center))\n";
}

std::vector<sheets::MisplacedText> check(const QByteArray& bytes) {
    std::vector<sheets::MisplacedText> found;
    QString error;
    // EXPECT instead of ASSERT, since ASSERT cannot be used in a function that returns a value.
    // The cells come from the unfilled canvas, passed separately from the document under test.
    EXPECT_TRUE(sheets::findMisplacedTexts(bytes, partsListCanvas(), found, error))
        << error.toStdString();
    return found;
}

TEST(TextCheck, TextsInTheirCellsPassAndEachFaultIsNamed) {
    // Rows of the parts list: lines at y 269, 261, ...; texts 1 mm above a row's lower line.
    // Columns: designators x 20-40, names 40-150, quantities 150-160, notes 160-205.
    const char* wide = "Конденсатор К73-17-63 В-0,47 мкФ±10% ОЖО.461.104ТУ длинный";
    const struct {
        const char* what;
        int sheet;
        QByteArray records;
        // The expected findings in order; an empty list means the text must pass.
        std::vector<Fault> faults;
        // The column name expected in each finding. It is empty where a finding has no named
        // column, as for a text off the form or in graph 1.
        const char* column;
    } cases[] = {
        {"a name in its column", 1, text(52, 262, "Резистор"), {}, ""},
        {"a designator range half a millimetre off the line", 2, text(22, 262, "VD108..."), {}, ""},
        {"a name over the quantity", 2, text(52, 262, wide), {Fault::OutsideCell}, "Наименование"},
        {"a designator over the name's line",
         1,
         text(22, 262, "VD1088..."),
         {Fault::OutsideCell},
         "Поз. обозначение"},
        {"a number touching its column's line",
         2,
         text(153, 262, "1000"),
         {Fault::OutsideCell},
         "Кол."},
        {"letters above their row",
         2,
         text(52, 266, "Резистор"),
         {Fault::OutsideCell},
         "Наименование"},
        {"a name on a copy of the later-sheet form",
         3,
         text(52, 30, wide),
         {Fault::OutsideCell},
         "Наименование"},
        {"a text below the frame", 2, text(100, 2, "Резистор"), {Fault::OffForm}, ""},
        {"two texts over each other",
         1,
         text(52, 262, "Резистор") + text(60, 262, "ОЖО.467"),
         {Fault::OverText},
         "Наименование"},
        {"graph 1, centred in its cell", 1, text(120, 17.5, "Модуль питания", "Center"), {}, ""},
        {"graph 1 wider than its cell",
         1,
         text(120, 17.5, wide, "Center"),
         {Fault::OutsideCell},
         ""},
        {"a margin cell's value, turned", 1, turned(16.5, 262, "АБВГ.469135.001"), {}, ""},
        {"a margin cell's value longer than the cell",
         1,
         turned(16.5, 262, "АБВГ.469135.001 и ещё очень длинное продолжение"),
         {Fault::OutsideCell},
         "Перв. примен."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<sheets::MisplacedText> found = check(document(c.sheet, c.records));
        // Two texts over each other count as one finding, not one for each text. The letters are
        // 3.5 mm high, so a text at y 262 ends at 265.5 within its row, while one at 266 reaches
        // 269.5 and crosses the line at 269.
        ASSERT_EQ(found.size(), c.faults.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].fault, c.faults[i]);
            EXPECT_EQ(found[i].sheet, c.sheet);
            EXPECT_EQ(found[i].column, u(c.column));
        }
    }
}

TEST(TextCheck, TitleBlockFieldsAreMeasuredWithTheirValues) {
    // Graph 2 (the designation, 5 mm letters, centred in x 85-205) and the sheet count.
    const auto fields = [](const char* designation) {
        return std::vector<pcad::FieldValue>{{QStringLiteral("Drawing Number"), u(designation)}};
    };
    EXPECT_TRUE(check(document(1, QByteArray(), fields("АБВГ.469135.001ПЭ3"))).empty());
    const std::vector<sheets::MisplacedText> found =
        check(document(1, QByteArray(), fields("АБВГ.469135.001ПЭ3 с очень длинным хвостом")));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].fault, Fault::OutsideCell);
    // For a title-block field the finding gives the field's name in place of a column heading.
    EXPECT_EQ(found[0].column, QStringLiteral("Drawing Number"));
    EXPECT_EQ(found[0].text.height, 5);
}

TEST(TextCheck, TheLineNamesDocumentSheetTextColumnAndWidths) {
    const char* name = "Конденсатор К73-17-63 В-0,47 мкФ±10% с длинным хвостом";
    const std::vector<sheets::MisplacedText> found = check(document(2, text(52, 262, name)));
    ASSERT_EQ(found.size(), 1u);
    // The width is computed with the renderer's own lettering, so the expected line follows the
    // font. Dividing 3.5 by the cap height gives the font size whose capitals are 3.5 mm high.
    const double width = render::textWidth(u(name), 3.5 / render::Lettering::capHeight);
    // The room is the cell less 0.5 mm on each side: x 40..150 becomes 40.5..149.5, which is 109
    // mm, and y 261..269 becomes 261.5..268.5. The text's own y range is its point plus the letter
    // height, 262 to 265.5.
    EXPECT_EQ(sheets::describe(found[0], u("АБВГ.469135.001ПЭ3.sch")),
              u("АБВГ.469135.001ПЭ3.sch, sheet 2: \"") + u(name) + u("\" (3.50 mm letters, ") +
                  QString::number(width, 'f', 2) + u(" mm wide, at x 52.00..") +
                  QString::number(52 + width, 'f', 2) +
                  u(", y 262.00..265.50) leaves its column \"Наименование\" (x 40.00..150.00, y "
                    "261.00..269.00), whose room is x 40.50..149.50 (109.00 mm), y "
                    "261.50..268.50"));
}

TEST(TextCheck, FilesThatAreNoSchematicsAreRefused) {
    std::vector<sheets::MisplacedText> found;
    QString error;
    EXPECT_FALSE(sheets::findMisplacedTexts("no schematic", partsListCanvas(), found, error));
    EXPECT_FALSE(error.isEmpty());
    // Here the document is good and the canvas is empty. The same `error` is reused, so the new
    // message must replace the earlier one, and its prefix tells which of the two inputs was
    // refused.
    EXPECT_FALSE(sheets::findMisplacedTexts(document(1, QByteArray()), "", found, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("canvas: ")));
    // Neither refusal may leave findings behind.
    EXPECT_TRUE(found.empty());
}

}  // namespace
