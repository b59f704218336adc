// Every fixed text position the documents write lies inside the cell of the canvas form that
// is meant for it; the cells are found from the canvas's own line records.

#include "canvas_test_util.h"
#include "sheets/pcad_reader.h"
#include "sheets/sheet_layout.h"
#include "test_support.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace bom2eskd;

using namespace canvastest;

namespace {

constexpr double kEps = 0.001;

/// A rectangle of the form bounded by line records.
struct Cell {
    double left = -1, bottom = -1, right = -1, top = -1;
};

std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << "x " << c.left << "-" << c.right << ", y " << c.bottom << "-" << c.top;
}

bool operator==(const Cell& a, const Cell& b) {
    return std::fabs(a.left - b.left) < kEps && std::fabs(a.right - b.right) < kEps &&
           std::fabs(a.bottom - b.bottom) < kEps && std::fabs(a.top - b.top) < kEps;
}

/// The smallest cell around a point: the nearest vertical lines left and right of it that
/// pass its height, the nearest horizontal lines below and above it that pass its x.
Cell cellAround(const pcad::Sheet& sheet, double x, double y) {
    double left = -std::numeric_limits<double>::infinity(), right = -left;
    double bottom = left, top = right;
    for (const pcad::Line& l : sheet.lines) {
        if (std::fabs(l.x1 - l.x2) < kEps && std::min(l.y1, l.y2) <= y + kEps &&
            std::max(l.y1, l.y2) >= y - kEps) {
            if (l.x1 <= x + kEps) {
                left = std::max(left, l.x1);
            } else {
                right = std::min(right, l.x1);
            }
        } else if (std::fabs(l.y1 - l.y2) < kEps && std::min(l.x1, l.x2) <= x + kEps &&
                   std::max(l.x1, l.x2) >= x - kEps) {
            if (l.y1 <= y + kEps) {
                bottom = std::max(bottom, l.y1);
            } else {
                top = std::min(top, l.y1);
            }
        }
    }
    return Cell{left, bottom, right, top};
}

double styleHeight(const pcad::Schematic& s, const char* style) {
    for (const pcad::TextStyle& t : s.styles) {
        if (t.name == QLatin1String(style)) {
            return t.height;
        }
    }
    return 0;
}

/// The texts and lines one document writes, in one column of its form.
struct Column {
    const char* what;
    double x1, x2;       // text: x1 == x2 at the text's x; line: its two ends
    double yOffset;      // line: y relative to the row's baseline (0 for texts)
    double left, right;  // the column of the form
};

/// The fixed places of one document on its canvas.
struct DocumentForm {
    const char* canvas;
    std::vector<Column> columns;
    double firstRow;          // baseline of the first row on every sheet
    double lastRow[2];        // lowest baseline on sheet 1 and on later sheets
    double tableBottom[2];    // where the table ends (title block or closing line)
    double below;             // baseline height above the row's lower line
    bool footerOnFirstSheet;  // designation and sheet number on sheet 1 too
    Cell designation, sheetNumber;
    double xDesignation, yDesignation, xSheetNumber, ySheetNumber;
};

const std::vector<DocumentForm>& documents() {
    static const std::vector<DocumentForm> forms = {
        {"per_canvas.sch",
         {{"designators", 22, 22, 0, 20, 40},
          {"names, headings, explanations", 52, 52, 0, 40, 150},
          {"headings of connectors", 54, 54, 0, 40, 150},
          {"heading underlines", 50, 93, -0.3, 40, 150},
          {"supply documents", 110, 110, 0, 40, 150},
          {"quantities", 153, 153, 0, 150, 160}},
         270,
         {86, 38},
         {45, 20},
         1,
         true,
         Cell{85, 5, 195, 20},
         Cell{195, 5, 205, 13},
         117,
         10,
         199,
         7},
        {"sp_canvas.sch",
         {{"format marks", 23, 23, 0, 20, 26},
          {"position numbers", 35, 35, 0, 32, 40},
          {"designations", 54, 54, 0, 40, 110},
          {"names, kind words, headings", 113, 113, 0, 110, 173},
          {"explanations, supply documents", 114, 114, 0, 110, 173},
          {"kind word of connectors", 115, 115, 0, 110, 173},
          {"section titles", 130, 130, 0, 110, 173},
          {"section title underlines", 128, 163, -0.3, 110, 173},
          {"quantities", 175, 175, 0, 173, 183},
          {"notes", 185, 185, 0, 183, 205}},
         262,
         {118, 38},
         {45, 20},
         1,
         false,
         Cell{85, 5, 195, 20},
         Cell{195, 5, 205, 13},
         117,
         10,
         199,
         7},
        {"vp_canvas.sch",
         {{"names, kind words, headings", 32, 32, 0, 27, 92},
          {"headings of connectors and other items", 34, 34, 0, 27, 92},
          {"explanations", 35, 35, 0, 27, 92},
          {"heading underlines", 30, 89, -0.3, 27, 92},
          {"supply documents", 143, 143, 0, 132, 202},
          {"using blocks", 277, 277, 0, 257, 327},
          {"quantities per block", 331, 331, 0, 327, 343},
          {"totals", 379, 379, 0, 375, 391},
          {"sum lines over totals", 376, 388, 5, 375, 391}},
         259,
         {67, 27},
         {45, 20},
         2,
         true,
         Cell{295, 5, 405, 20},
         Cell{405, 5, 415, 13},
         330,
         10,
         408,
         7},
    };
    return forms;
}

}  // namespace

TEST(CanvasGeometry, EveryRowOfEveryColumnLiesInItsCell) {
    for (const DocumentForm& doc : documents()) {
        pcad::Schematic canvas;
        QString error;
        ASSERT_TRUE(
            pcad::readSchematic(readFile(canvasPath(QLatin1String(doc.canvas))), canvas, error))
            << doc.canvas;
        ASSERT_EQ(canvas.sheets.size(), 2u) << doc.canvas;
        const double textHeight = styleHeight(canvas, "GostB-12");
        ASSERT_GT(textHeight, 0);
        for (int s = 0; s < 2; ++s) {
            const pcad::Sheet& sheet = canvas.sheets[s];
            for (double y = doc.firstRow; y >= doc.lastRow[s] - kEps; y -= 8) {
                // Rows are 8 mm; a remainder under 8 mm joins the table's last row.
                const double rowBottom = y - doc.below - 8 < doc.tableBottom[s] - kEps
                                             ? doc.tableBottom[s]
                                             : y - doc.below;
                const Cell row{0, rowBottom, 0, y - doc.below + 8};
                for (const Column& column : doc.columns) {
                    SCOPED_TRACE(testing::Message() << doc.canvas << " sheet " << s + 1 << ", "
                                                    << column.what << ", row " << y);
                    const double ly = y + column.yOffset;
                    const Cell cell = cellAround(sheet, (column.x1 + column.x2) / 2, ly);
                    EXPECT_EQ(cell, (Cell{column.left, row.bottom, column.right, row.top}));
                    EXPECT_GE(column.x1, cell.left);
                    EXPECT_LE(column.x2, cell.right);
                    if (column.x1 == column.x2) {  // a text: its letters stay in the row
                        EXPECT_LE(y + textHeight, cell.top);
                    }
                }
            }
        }
    }
}

TEST(CanvasGeometry, DesignationAndSheetNumberLieInTheirTitleBlockCells) {
    for (const DocumentForm& doc : documents()) {
        pcad::Schematic canvas;
        QString error;
        ASSERT_TRUE(
            pcad::readSchematic(readFile(canvasPath(QLatin1String(doc.canvas))), canvas, error));
        ASSERT_EQ(canvas.sheets.size(), 2u);
        const double large = styleHeight(canvas, "GostB-18");
        const double ordinary = styleHeight(canvas, "GostB-12");
        for (int s = doc.footerOnFirstSheet ? 0 : 1; s < 2; ++s) {
            SCOPED_TRACE(testing::Message() << doc.canvas << " sheet " << s + 1);
            const pcad::Sheet& sheet = canvas.sheets[s];
            EXPECT_EQ(cellAround(sheet, doc.xDesignation, doc.yDesignation), doc.designation);
            EXPECT_LE(doc.yDesignation + large, doc.designation.top);
            EXPECT_EQ(cellAround(sheet, doc.xSheetNumber, doc.ySheetNumber), doc.sheetNumber);
            EXPECT_LE(doc.ySheetNumber + ordinary, doc.sheetNumber.top);
            // Two digits of the ordinary style (letters about as wide as 0.6 of their height).
            EXPECT_LE(doc.xSheetNumber + 2 * 0.6 * ordinary, doc.sheetNumber.right);
        }
    }
}

TEST(CanvasGeometry, EveryFixedTextAndFieldLiesInItsCell) {
    // Each text of the forms, measured with the drawing font, and each field's letters at its
    // style's height stay inside the cell around the record's point, 0.3 mm off its lines
    // (rotated texts: turned by 90 degrees). Fields hold no value in a canvas: their point
    // and height are checked, the width of a value is the program's fit warning.
    constexpr double kMargin = 0.3;
    for (const QString& name : canvasNames()) {
        pcad::Schematic canvas;
        QString error;
        ASSERT_TRUE(pcad::readSchematic(readFile(canvasPath(name)), canvas, error));
        int fields = 0;
        for (const pcad::Sheet& sheet : canvas.sheets) {
            for (const pcad::Text& text : sheet.texts) {
                const QString shown = text.field.isEmpty() ? text.text : QString();
                fields += text.field.isEmpty() ? 0 : 1;
                SCOPED_TRACE(testing::Message()
                             << name.toStdString() << " sheet " << sheet.number << ": \""
                             << (text.field.isEmpty() ? text.text : text.field).toStdString()
                             << "\" at " << text.x << " " << text.y);
                const sheets::TextPlacement placement = sheets::placeText(text);
                const double width = sheets::textWidth(shown, placement.emSize);
                const double before = placement.align == sheets::TextAlign::Start    ? 0
                                      : placement.align == sheets::TextAlign::Middle ? width / 2
                                                                                     : width;
                // Along the text: [-before, width - before]; across it, the letters from
                // the baseline up: [-baselineDown, height - baselineDown].
                const double along[2] = {-before, width - before};
                const double across[2] = {-placement.baselineDown,
                                          text.height - placement.baselineDown};
                const bool rotated = std::fabs(text.rotation - 90) < kEps;
                ASSERT_TRUE(rotated || std::fabs(text.rotation) < kEps);
                const Cell cell = cellAround(sheet, text.x, text.y);
                const double left = rotated ? text.x - across[1] : text.x + along[0];
                const double right = rotated ? text.x - across[0] : text.x + along[1];
                const double bottom = rotated ? text.y + along[0] : text.y + across[0];
                const double top = rotated ? text.y + along[1] : text.y + across[1];
                EXPECT_GE(left, cell.left + kMargin) << cell;
                EXPECT_LE(right, cell.right - kMargin) << cell;
                EXPECT_GE(bottom, cell.bottom + kMargin) << cell;
                EXPECT_LE(top, cell.top - kMargin) << cell;
            }
        }
        EXPECT_GE(fields, 5) << name.toStdString();
    }
}

TEST(CanvasGeometry, TitleBlockFieldsAreBoundToTheDefaultFieldSet) {
    // Every field a canvas shows is one of its "(Default)" set or one P-CAD computes; graph 8
    // shows the sheet count on every first sheet, and the kind names stand in graph 1.
    const QStringList computed = {QStringLiteral("Sheet Number"),
                                  QStringLiteral("Number Of Sheets")};
    const struct {
        const char* canvas;
        const char* kind;  // "" for none
        std::vector<const char*> fields;
    } expected[] = {
        {"per_canvas.sch",
         "Перечень элементов",
         {"Drawn By", "Checked By", "Т. контр.", "Н. контр.", "Approved By", "Date", "Title",
          "Лит.", "Number Of Sheets", "Company Name"}},
        {"sp_canvas.sch",
         "",
         {"Drawn By", "Checked By", "Т. контр.", "Н. контр.", "Approved By", "Date",
          "Drawing Number", "Title", "Лит.", "Sheet Number", "Number Of Sheets", "Company Name"}},
        {"vp_canvas.sch",
         "Ведомость покупных изделий",
         {"Drawn By", "Checked By", "Т. контр.", "Н. контр.", "Approved By", "Date", "Title",
          "Лит.", "Number Of Sheets", "Company Name"}},
    };
    for (const auto& e : expected) {
        const QByteArray bytes = readFile(canvasPath(QLatin1String(e.canvas)));
        pcad::Schematic canvas;
        QString error;
        ASSERT_TRUE(pcad::readSchematic(bytes, canvas, error));
        QStringList fields;
        for (const pcad::Text& text : canvas.sheets.at(0).texts) {
            if (!text.field.isEmpty())
                fields << text.field;
        }
        QStringList expectedFields;
        for (const char* field : e.fields)
            expectedFields << QString::fromUtf8(field);
        EXPECT_EQ(fields, expectedFields) << e.canvas;
        for (const pcad::Text& text : canvas.sheets.at(1).texts)
            EXPECT_TRUE(text.field.isEmpty()) << e.canvas << ": later sheets have no fields";
        for (const QString& field : fields) {
            const QByteArray def =
                "(fieldDef " + cp1251(QLatin1Char('"') + field + QLatin1Char('"')) + " \"\")";
            EXPECT_TRUE(computed.contains(field) != bytes.contains(def))
                << e.canvas << ": " << field.toStdString();
        }
        bool kindShown = false;
        for (const pcad::Text& text : canvas.sheets.at(0).texts)
            kindShown = kindShown || (*e.kind && text.text == QString::fromUtf8(e.kind));
        EXPECT_EQ(kindShown, *e.kind != 0) << e.canvas;
    }
}
