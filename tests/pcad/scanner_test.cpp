// The one scanner of P-CAD strings and lists, and the readers above it reading a string alike.

#include "pcad/scanner.h"

#include <QByteArrayList>

#include <gtest/gtest.h>

#include "pcad/canvas_fields.h"
#include "pcad/canvas_template.h"
#include "pcad/schematic_reader.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

TEST(Scanner, StringsEndAtTheirFirstQuoteThatNoBackslashEscapes) {
    const struct {
        const char* bytes;  // a string from its opening quote on
        int end;            // its closing quote, or -1
        bool escaped;
        const char* value;
    } cases[] = {
        {R"x("plain" x)x", 6, false, "plain"},
        {R"x("" x)x", 1, false, ""},
        {R"x("C:\dir" x)x", 7, false, R"x(C:\dir)x"},
        {R"x("a\\b" x)x", 5, true, R"x(a\b)x"},
        {R"x("say \"hi\"" x)x", 11, true, R"x(say "hi")x"},
        {R"x("ends in a backslash\\" x)x", 22, true, R"x(ends in a backslash\)x"},
        {R"x("\\\"" x)x", 5, true, R"x(\")x"},
        {R"x("(not a list)" x)x", 13, false, "(not a list)"},
        {R"x("never closed)x", -1, false, ""},
        {R"x("escaped end\")x", -1, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const QByteArray bytes(c.bytes);
        bool escaped = false;
        EXPECT_EQ(pcad::stringEnd(bytes.constData(), bytes.size(), 0, false, escaped), c.end);
        EXPECT_EQ(escaped, c.escaped);
        if (c.end > 0) {
            EXPECT_EQ(pcad::stringValue(bytes.constData() + 1, c.end - 1), QByteArray(c.value));
        }
    }
    // The file name after the first keyword is raw: its first quote closes it.
    const QByteArray name(R"x("C:\out\" rest")x");
    bool escaped = false;
    EXPECT_EQ(pcad::stringEnd(name.constData(), name.size(), 0, true, escaped), 8);
    EXPECT_FALSE(escaped);
}

TEST(Scanner, ListsEndWhereTheirParenthesesBalanceOutsideStrings) {
    const struct {
        const char* bytes;
        int open;
        int end;  // after the closing parenthesis, or -1
    } cases[] = {
        {"(a (b) c) d", 0, 9},
        {"(a (b) c) d", 3, 6},
        {R"x((text "x)" y) z)x", 0, 13},
        {R"x((text "a\"b)" y) z)x", 0, 16},
        {R"x((text "C:\dir" (pt 1 2)) z)x", 0, 24},
        {"(a (b)x", 0, -1},
        {R"x((a "b)x", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(pcad::listEnd(QByteArray(c.bytes), c.open), c.end);
    }
}

/// A sheet file whose field "Path" has the value `path` (as written in the file) and whose one
/// sheet shows it, with a text of `text` (as written) beside it.
QByteArray fileWithPath(const char* path, const char* text) {
    return QByteArray(
               "ACCEL_ASCII \"x.sch\"\r\n(asciiHeader (fileUnits mm))\r\n"
               "(schematicDesign \"D\"\r\n  (schDesignHeader (designInfo (fieldSet "
               "\"(Default)\"\r\n    (fieldDef \"Path\" \"") +
           path +
           "\")\r\n  )))\r\n  (sheet \"Sheet1\" (sheetNum 1)\r\n    (fieldSetRef \"(Default)\")\r\n"
           "    (field \"Path\" (pt 10 10))\r\n    (text (pt 10 20) \"" +
           text + "\")\r\n  )\r\n)\r\n";
}

TEST(Scanner, AValueWithABackslashReadsTheSameInTheReaderTheFieldsAndTheCopy) {
    // A canvas edited by hand: "C:\dir" with one backslash, which P-CAD reads as C:\dir.
    const QByteArray file = fileWithPath(R"x(C:\dir)x", R"x(C:\dir (1))x");
    pcad::Schematic schematic;
    QString error;
    ASSERT_TRUE(pcad::readSchematic(file, schematic, error)) << error.toStdString();
    ASSERT_EQ(schematic.sheets.size(), 1u);
    ASSERT_EQ(schematic.sheets[0].texts.size(), 2u);
    EXPECT_EQ(schematic.sheets[0].texts[0].text, QStringLiteral(R"x(C:\dir)x"));
    EXPECT_EQ(schematic.sheets[0].texts[1].text, QStringLiteral(R"x(C:\dir (1))x"));

    // The field editing reads the same value: setting it again changes nothing, and another
    // value is written as P-CAD writes strings.
    EXPECT_EQ(pcad::setFieldValues(file, {{QStringLiteral("Path"), QStringLiteral(R"x(C:\dir)x")}}),
              file);
    EXPECT_EQ(pcad::setFieldValues(file, {{QStringLiteral("Path"), QStringLiteral(R"x(D:\x)x")}}),
              fileWithPath(R"x(D:\\x)x", R"x(C:\dir (1))x"));

    // The canvas copy finds the end of the sheet form past the parenthesis inside the string:
    // a second sheet is a whole copy, which reads with the same texts.
    QByteArray canvas = file;
    canvas.replace("\r\n", "\n");
    const pcad::ExpandedCanvas copy = pcad::expandCanvas(canvas, {QByteArray(), QByteArray()});
    EXPECT_EQ(copy.copies, 1);
    pcad::Schematic copied;
    ASSERT_TRUE(pcad::readSchematic(copy.document, copied, error)) << error.toStdString();
    ASSERT_EQ(copied.sheets.size(), 2u);
    for (const pcad::Sheet& sheet : copied.sheets) {
        ASSERT_EQ(sheet.texts.size(), 2u);
        EXPECT_EQ(sheet.texts[0].text, QStringLiteral(R"x(C:\dir)x"));
        EXPECT_EQ(sheet.texts[1].text, QStringLiteral(R"x(C:\dir (1))x"));
    }
}

}  // namespace
