// The title block of a document's copy of its canvas: field values, the stand-ins of rotated
// cells, surplus sheets, the board's designation.

#include "pcad/canvas_fields.h"

#include <QFile>

#include <gtest/gtest.h>

#include "test_support.h"

using namespace bom2eskd;
using pcad::FieldValue;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Canvases hold Cyrillic in Windows-1251, so text expected in a file goes through this function. A
// plain literal would compare as UTF-8 bytes and never match.
QByteArray cp(const char* utf8) {
    return cp1251(QString::fromUtf8(utf8));
}

/// A schematic with a "(Default)" field set, as the canvases write it.
QByteArray withFieldSet(const QByteArray& fieldDefs) {
    // The definitions land between the line that opens the set and the line that closes it, so
    // each must bring its own indent and line end. An empty argument leaves a set without fields.
    return "ACCEL_ASCII \"x.sch\"\r\n"
           "(asciiHeader (fileUnits mm))\r\n"
           "(schematicDesign \"D\"\r\n"
           "  (schDesignHeader\r\n"
           "    (designInfo\r\n"
           "      (fieldSet \"(Default)\"\r\n" +
           fieldDefs +
           "      )\r\n"
           "    )\r\n"
           "  )\r\n"
           "  (sheet \"Sheet1\" (sheetNum 1)\r\n"
           "    (fieldSetRef \"(Default)\")\r\n"
           "  )\r\n"
           ")\r\n";
}

// Each case compares the whole file and not just the set, so a change to any byte outside the
// field definitions also fails.
TEST(CanvasFields, SetsValuesOfFieldDefsAndAddsTheMissingOnes) {
    struct Case {
        const char* what;
        QByteArray fieldDefs;
        std::vector<FieldValue> values;
        QByteArray expected;
    };
    // A null value means "leave alone": an existing field keeps its text, and a missing one, such
    // as Date in the third case, is not added. A field found under another case keeps the spelling
    // of its name in the file.
    const Case cases[] = {
        {"a value set in place, the others untouched",
         "        (fieldDef \"Title\" \"\")\r\n        (fieldDef \"Drawing Number\" \"old\")\r\n",
         {{QStringLiteral("Drawing Number"), u("АБВГ.436234.012")}},
         "        (fieldDef \"Title\" \"\")\r\n        (fieldDef \"Drawing Number\" \"" +
             cp("АБВГ.436234.012") + "\")\r\n"},
        {"names match without regard to case (P-CAD's files are case-insensitive)",
         "        (fieldDef \"TITLE\" \"\")\r\n",
         {{QStringLiteral("Title"), u("Модуль")}},
         "        (fieldDef \"TITLE\" \"" + cp("Модуль") + "\")\r\n"},
        {"a missing field added at the set's end, indented as the others",
         "        (fieldDef \"Title\" \"\")\r\n",
         {{u("Лит."), u("О1")}, {QStringLiteral("Date"), QString()}},
         "        (fieldDef \"Title\" \"\")\r\n        (fieldDef \"" + cp("Лит.") + "\" \"" +
             cp("О1") + "\")\r\n"},
        {"backslashes and quotes written as P-CAD strings",
         "        (fieldDef \"Title\" \"\")\r\n",
         {{QStringLiteral("Title"), QStringLiteral("a\\b \"c\"")}},
         "        (fieldDef \"Title\" \"a\\\\b \\\"c\\\"\")\r\n"},
        {"a field given no value keeps the canvas's own",
         "        (fieldDef \"Company Name\" \"X\")\r\n",
         {{QStringLiteral("Company Name"), QString()}},
         "        (fieldDef \"Company Name\" \"X\")\r\n"},
        {"an empty set gets its fields",
         "",
         {{QStringLiteral("Title"), QStringLiteral("T")}},
         "        (fieldDef \"Title\" \"T\")\r\n"},
    };
    // Every case runs twice, first with CRLF and then with LF line ends. The replacement on the
    // expected side also turns the added lines to LF, so an added line with a fixed CRLF would
    // fail the second run.
    for (const Case& c : cases) {
        EXPECT_EQ(pcad::setFieldValues(withFieldSet(c.fieldDefs), c.values),
                  withFieldSet(c.expected))
            << c.what;
        // A file read as text (LF line ends) gets its added lines with LF.
        EXPECT_EQ(pcad::setFieldValues(withFieldSet(c.fieldDefs).replace("\r\n", "\n"), c.values),
                  withFieldSet(c.expected).replace("\r\n", "\n"))
            << c.what;
    }
}

TEST(CanvasFields, AFileWithoutADefaultFieldSetStaysAsItIs) {
    // The first file refers to a set it does not define, the second defines one under another
    // name, and the third has a parenthesis that is never closed. All three must come back byte
    // for byte, without an error.
    const QByteArray files[] = {
        "ACCEL_ASCII \"x\"\r\n(schematicDesign \"D\"\r\n  (sheet \"S\" (fieldSetRef "
        "\"A\"))\r\n)\r\n",
        "ACCEL_ASCII \"x\"\r\n(schematicDesign \"D\" (schDesignHeader (designInfo (fieldSet "
        "\"Other\" (fieldDef \"Title\" \"\")))))\r\n",
        "not a schematic at all (",
    };
    for (const QByteArray& file : files) {
        EXPECT_EQ(pcad::setFieldValues(file, {{QStringLiteral("Title"), QStringLiteral("T")}}),
                  file);
    }
}

TEST(CanvasFields, StandInsOfRotatedCellsTakeTheFieldValue) {
    const QByteArray file = "(text (pt 16.5 262.0) \"" + cp("?Перв. примен.?") +
                            "\" (rotation 90.0))\r\n(text (pt 16.5 202.0) \"" + cp("?Справ. №?") +
                            "\" (rotation 90.0))\r\n(text (pt 1 1) \"?Other?\")\r\n";
    const QByteArray expected = "(text (pt 16.5 262.0) \"" + cp("АБВГ.469135.001") +
                                "\" (rotation 90.0))\r\n(text (pt 16.5 202.0) \"\" (rotation "
                                "90.0))\r\n(text (pt 1 1) \"?Other?\")\r\n";
    EXPECT_EQ(pcad::fillFieldStandIns(
                  file, {{u("Перв. примен."), u("АБВГ.469135.001")}, {u("Справ. №"), QString()}}),
              expected);
}

/// A design of `count` sheets, each with its marker line.
QByteArray sheets(int count, int kept = -1) {
    // With the default of -1 all the sheets are written. Otherwise the design stops after sheet
    // `kept`, which gives the expected result for a canvas of `count` sheets: sheets(3, 2) is
    // sheets(3) without its third sheet.
    QByteArray file = "ACCEL_ASCII \"x\"\r\n(schematicDesign \"D\"\r\n";
    for (int i = 1; i <= count; ++i) {
        if (kept >= 0 && i > kept)
            break;
        // The text ")(" puts unbalanced parentheses inside a string. A search for the end of the
        // sheet that counted them would cut at the wrong place.
        file += "  (sheet \"Sheet" + QByteArray::number(i) + "\"\r\n    (sheetNum " +
                QByteArray::number(i) +
                ")\r\n    (fieldSetRef \"(Default)\")\r\n    (text (pt 1 1) \")(\")\r\n  )\r\n";
    }
    // An item after the last sheet shows that the cut stops at the sheet's end and does not run on
    // to the end of the design.
    return file + "  (schematicPrintSettings)\r\n)\r\n";
}

TEST(CanvasFields, SheetsAfterTheDocumentsLastAreLeftOut) {
    struct Case {
        int canvasSheets;
        int documentSheets;
        int kept;
    };
    // The count kept is the smaller of the two, so {2, 5} neither drops nor adds a sheet. A
    // document of 0 sheets is the exception: {2, 0} keeps both sheets.
    const Case cases[] = {{2, 1, 1}, {3, 1, 1}, {3, 2, 2}, {2, 2, 2},
                          {2, 5, 2}, {5, 3, 3}, {1, 1, 1}, {2, 0, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(pcad::dropSurplusSheets(sheets(c.canvasSheets), c.documentSheets),
                  sheets(c.canvasSheets, c.kept))
            << c.canvasSheets << " canvas sheets, " << c.documentSheets << " document sheets";
    }
    // Sheets that are not on lines of their own go without their neighbours.
    const QByteArray oneLine =
        "(schematicDesign \"D\" (sheet \"1\" (fieldSetRef \"F\")) (sheet "
        "\"2\" (fieldSetRef \"F\")) (x))";
    // The blank before the removed sheet and the one after it both stay, hence the two blanks
    // before "(x)".
    EXPECT_EQ(pcad::dropSurplusSheets(oneLine, 1),
              QByteArray("(schematicDesign \"D\" (sheet \"1\" (fieldSetRef \"F\"))  (x))"));
}

TEST(CanvasFields, TheBoardPlaceholderBecomesTheBoardsDesignation) {
    const QByteArray file = "(text (pt 54 262) \"" + cp("?КОД ПЛАТЫ ПЕЧАТНОЙ?") +
                            "\")\r\n(text (pt 54 254) \"" + cp("?КОД ПЛАТЫ ПЕЧАТНОЙ?") + "\")\r\n";
    // Both occurrences are replaced, not only the first.
    EXPECT_EQ(pcad::replaceBoardPlaceholder(file, u("АБВГ.758726.012")),
              "(text (pt 54 262) \"" + cp("АБВГ.758726.012") + "\")\r\n(text (pt 54 254) \"" +
                  cp("АБВГ.758726.012") + "\")\r\n");
    // The designation is written as a P-CAD string, so its one backslash is doubled in the file.
    EXPECT_EQ(pcad::replaceBoardPlaceholder(file, QStringLiteral("a\\b")),
              "(text (pt 54 262) \"a\\\\b\")\r\n(text (pt 54 254) \"a\\\\b\")\r\n");
    EXPECT_EQ(pcad::replaceBoardPlaceholder(file, QString()), file);
}

}  // namespace
