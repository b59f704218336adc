// The canvas expansion, which finds the numbered lines of the last sheet form once and changes
// only them in each copy, gives exactly the bytes of the line-by-line expansion that copies the
// whole form and searches every copy: on a table of canvases that differ in one point each,
// for every number of sheets up to several copies.

#include <gtest/gtest.h>

#include "pcad/canvas_template.h"
#include "straightforward.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

/// A canvas with two sheet forms, the second the last; `form` stands for the second.
QByteArray canvasWith(const char* form) {
    return QByteArray(
               "ACCEL_ASCII \"x.sch\"\n(schematicDesign \"D\"\n"
               "  (sheet \"Sheet1\"\n    (sheetNum 1)\n    (fieldSetRef \"(Default)\")\n"
               "    (sheetOrderNum 1)\n  )\n") +
           form + "\n)\n";
}

struct Case {
    const char* name;
    const char* form;
};

const Case kCases[] = {
    {"plain",
     "  (sheet \"Sheet2\"\n    (sheetNum 2)\n    (fieldSetRef \"(Default)\")\n"
     "    (text (pt 1 2) \"a\")\n    (sheetOrderNum 2)\n  )"},
    {"numbers on the first line",
     "  (sheet \"Лист 2\" (sheetNum 12) (sheetOrderNum 7)\n    (fieldSetRef \"(Default)\")\n  )"},
    {"order number before the sheet number",
     "  (sheet \"S\"\n    (sheetOrderNum\t5) (sheetNum 5)\n    (fieldSetRef \"(Default)\")\n  )"},
    {"number without digits",
     "  (sheet \"S\"\n    (sheetNum )\n    (fieldSetRef \"(Default)\")\n  )"},
    {"no numbers", "  (sheet \"S\"\n    (fieldSetRef \"(Default)\")\n  )"},
    {"two markers",
     "  (sheet \"S\"\n    (sheetNum 3)\n    (fieldSetRef \"(Default)\")\n"
     "    (fieldSetRef \"(Default)\")\n    (sheetOrderNum 3)\n  )"},
    {"escaped quote and parenthesis in the name",
     "  (sheet \"a\\\"b(\" (sheetNum 2)\n    (fieldSetRef \"(Default)\")\n  )"},
    {"name holding the marker",
     "  (sheet \"fieldSetRef\"\n    (sheetNum 2)\n"
     "    (text (pt 0 0) \")(\") (fieldSetRef \"(Default)\")\n  )"},
    {"key twice on a line",
     "  (sheet \"S\" (sheetNum 4)(sheetNum 9)\n"
     "    (fieldSetRef \"(Default)\") (sheetOrderNum 1) (sheetOrderNum 2)\n  )"},
    {"no name string", "  (sheet Sheet2\n    (sheetNum 2)\n    (fieldSetRef \"(Default)\")\n  )"},
    {"tab after the opening",
     "  (sheet\t\"S\"\n    (sheetNum 99999999999)\n"
     "    (fieldSetRef \"(Default)\")\n  )"},
    {"form never closed", "  (sheet \"S\"\n    (sheetNum 2)\n    (fieldSetRef \"(Default)\")\n"},
};

TEST(CanvasExpansion, CopiesOfTheLastSheetFormAsTheLineByLineExpansionMakesThem) {
    for (const Case& c : kCases) {
        for (const bool lineEndAtEnd : {true, false}) {
            QByteArray canvas = canvasWith(c.form);
            if (!lineEndAtEnd)
                canvas.chop(1);
            QByteArrayList sheets;
            for (int count = 0; count <= 7; ++count) {
                int expectedPlaced = 0;
                const QByteArray expected =
                    straightforward::expandCanvas(canvas, sheets, &expectedPlaced);
                const pcad::ExpandedCanvas expanded = pcad::expandCanvas(canvas, sheets);
                EXPECT_EQ(expanded.document, expected) << c.name << ", " << count << " sheets";
                EXPECT_EQ(expanded.placed, expectedPlaced) << c.name << ", " << count << " sheets";
                sheets << "(text (pt 1 " + QByteArray::number(count) +
                              ") \"\xcb\xe8\xf1\xf2\")\n(line)\n" +
                              (count % 2 ? "" : "last without LF");
            }
        }
    }
}

}  // namespace
