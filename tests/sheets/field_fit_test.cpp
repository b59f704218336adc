// Title-block values measured against the cells of their field records.

#include "sheets/field_fit.h"

#include <gtest/gtest.h>

#include "test_support.h"

using namespace bom2eskd;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QByteArray cp(const char* utf8) {
    return cp1251(QString::fromUtf8(utf8));
}

// The room depends on how a field is set. The left-set one starts at x 38 and may run to the line
// at 60, which gives 22 mm. The centred one has 11.5 mm from 48.5 to either line, so 23 mm in all.
TEST(FieldFit, ValuesWiderThanTheirCellsAreNamedOnce) {
    // Two cells 23 mm wide (x 37-60), a left-set and a centred field in each of two sheets.
    QByteArray sheet =
        "    (line (pt 37 5) (pt 37 30))\r\n    (line (pt 60 5) (pt 60 30))\r\n"
        "    (field \"Drawn By\" (pt 38 27.5) (justify Left) (textStyleRef \"S\"))\r\n"
        "    (field \"Date\" (pt 48.5 12.5) (justify Center) (textStyleRef \"S\"))\r\n";
    // The values stand once, in the design header's fieldDef entries, while the field records that
    // place them are repeated in both sheets.
    const auto file = [&](const char* drawnBy, const char* date) {
        return "ACCEL_ASCII \"x\"\r\n(asciiHeader (fileUnits mm))\r\n(library \"L\" "
               "(textStyleDef \"S\" (font (fontHeight 2.5))))\r\n(schematicDesign \"D\"\r\n"
               "  (schDesignHeader (designInfo (fieldSet \"(Default)\" (fieldDef \"Drawn By\" \"" +
               cp(drawnBy) + "\") (fieldDef \"Date\" \"" + cp(date) +
               "\"))))\r\n  (sheet \"1\"\r\n    (fieldSetRef \"(Default)\")\r\n" + sheet +
               "  )\r\n  (sheet \"2\"\r\n    (fieldSetRef \"(Default)\")\r\n" + sheet +
               "  )\r\n)\r\n";
    };
    EXPECT_TRUE(sheets::fieldsTooWide(file("Иванов И.И.", "12.25")).empty());
    const std::vector<sheets::TooWide> wide =
        sheets::fieldsTooWide(file("Константинопольский К.К.", "12.2025 и ещё немного текста"));
    // Two findings, not four: a field too wide on both sheets is reported a single time. ASSERT,
    // because the elements are indexed below.
    ASSERT_EQ(wide.size(), 2u);
    EXPECT_EQ(wide[0].field, QStringLiteral("Drawn By"));
    EXPECT_EQ(wide[0].text, u("Константинопольский К.К."));
    EXPECT_NEAR(wide[0].available, 22, 0.001);
    EXPECT_GT(wide[0].width, wide[0].available - 1);
    EXPECT_EQ(wide[1].field, QStringLiteral("Date"));
    EXPECT_NEAR(wide[1].available, 23, 0.001);
}

}  // namespace
