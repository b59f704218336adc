// Every fixed text position the documents write lies inside the cell of the canvas form that
// is meant for it; the positions are read from the documents' layouts and the designator
// table, the cells are found from the canvas's own line records.

#include "documents/designator_kinds.h"
#include "documents/parts_list_generator.h"
#include "documents/purchased_list_generator.h"
#include "documents/specification_generator.h"
#include "pcad/schematic_reader.h"
#include "render/sheet_geometry.h"
#include "sheets/text_fit.h"
#include "test_support.h"
#include "tool_runs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace bom2eskd;
using sheets::BreakRule;
using sheets::fitText;
using sheets::kColumnClearance;
using sheets::letteringWidth;
using sheets::NumberColumn;
using sheets::TextColumn;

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
    std::string what;
    double x1, x2;       // text: x1 == x2 at the text's x; line: its two ends
    double yOffset;      // line: y relative to the row's baseline (0 for texts)
    double left, right;  // the column of the form
};

/// The fixed places of one document on its canvas: the places from the document's layout,
/// the cells from the canvas form.
struct FormPlaces {
    const char* canvas;
    std::vector<Column> columns;
    double firstRow;        // baseline of the first row on every sheet
    double lastRow[2];      // lowest baseline on sheet 1 and on later sheets
    double tableBottom[2];  // where the table ends (title block or closing line)
    double below;           // baseline height above the row's lower line
    Cell designation, sheetNumber;
    double xDesignation, yDesignation, xSheetNumber, ySheetNumber;
    // Sheet 1 (form 2): the sheet number's centre, graph 1's lines and middle.
    double xFirstSheetNumber, yFirstSheetNumber, graph1Left, graph1Right, graph1Middle;
};

/// A column the texts of a document fill: from the texts' x to the right end they may reach.
Column textColumn(const std::string& what, const TextColumn& column, double left, double right) {
    return {what, double(column.x), column.right, 0, left, right};
}

/// A column of numbers: from their x (or the column's left, where a wide one moves) to the
/// column's right less its clearance.
Column numberColumn(const std::string& what, const NumberColumn& column, double left,
                    double right) {
    EXPECT_EQ(column.left, left) << what;
    EXPECT_EQ(column.right, right) << what;
    return {what, double(column.x), column.right - kColumnClearance, 0, left, right};
}

/// The group headings of a document (as `headingOf` picks them from the designator table)
/// and their underlines (under the text, from its first letter to its last), in the column
/// that starts at `x`.
std::vector<Column> headings(sheets::Heading DesignatorKind::*headingOf, int x, double left,
                             double right) {
    std::vector<Column> columns;
    for (const char* letters : {"C", "D", "L", "R", "VD", "VT", "X", "COMPO", "DD"}) {
        const DesignatorKind* kind = designatorKind(QLatin1String(letters));
        if (!kind || !(kind->*headingOf).text)
            continue;
        const sheets::Heading& heading = kind->*headingOf;
        const std::string what = std::string("heading of ") + letters;
        // A heading wider than its column is broken into rows: the widest of them.
        double width = 0;
        for (const QString& row :
             fitText(QString::fromUtf8(heading.text),
                     right - kColumnClearance - (x + heading.indent), BreakRule::Blanks)
                 .rows)
            width = std::max(width, letteringWidth(row));
        columns.push_back({what, double(x + heading.indent),
                           x + heading.indent + width + kColumnClearance, 0, left, right});
        columns.push_back({what + " underline", double(x + heading.indent),
                           x + heading.indent + width, -0.3, left, right});
    }
    return columns;
}

template <class Columns>
void takeTitleBlock(FormPlaces& form, const sheets::DocumentLayout<Columns>& layout) {
    form.canvas = layout.form.canvasName;
    form.firstRow = layout.rows.firstRowY;
    form.xFirstSheetNumber = layout.titleBlock.xFirstSheetNumber;
    form.yFirstSheetNumber = layout.titleBlock.yFirstSheetNumber;
    form.graph1Left = layout.titleBlock.graph1Left;
    form.graph1Right = layout.titleBlock.graph1Right;
    form.graph1Middle = layout.titleBlock.graph1Middle;
    form.xDesignation = layout.titleBlock.xDesignation;
    form.yDesignation = layout.titleBlock.yDesignation;
    form.xSheetNumber = layout.titleBlock.xSheetNumber;
    form.ySheetNumber = layout.titleBlock.ySheetNumber;
}

std::vector<Column> operator+(std::vector<Column> a, const std::vector<Column>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<FormPlaces>& documents() {
    static const std::vector<FormPlaces> forms = [] {
        std::vector<FormPlaces> result(3);

        const auto& per = kPartsListLayout;
        FormPlaces& partsList = result[0];
        takeTitleBlock(partsList, per);
        partsList.columns =
            std::vector<Column>{textColumn("designators", per.columns.designator, 20, 40),
                                textColumn("names", per.columns.name, 40, 150),
                                textColumn("explanations", per.columns.explanation, 40, 150),
                                textColumn("supply documents", per.columns.supplyDocument, 40, 150),
                                numberColumn("quantities", per.columns.quantity, 150, 160),
                                textColumn("notes", per.columns.note, 160, 205)} +
            headings(&DesignatorKind::partsListHeading, per.columns.name.x, 40, 150);
        // The last row of a sheet lies one row above the lowest free row.
        partsList.lastRow[0] = per.rows.lowestY(1) + per.rows.rowPitch;
        partsList.lastRow[1] = per.rows.lowestY(2) + per.rows.rowPitch;
        partsList.tableBottom[0] = 45;
        partsList.tableBottom[1] = 20;
        partsList.below = 1;
        partsList.designation = Cell{85, 5, 195, 20};
        partsList.sheetNumber = Cell{195, 5, 205, 13};

        const auto& sp = kSpecificationLayout;
        const DesignatorKind* connectors = designatorKind(QStringLiteral("X"));
        FormPlaces& specification = result[1];
        takeTitleBlock(specification, sp);
        specification.columns = {
            {"format marks", double(sp.columns.format), double(sp.columns.format), 0, 20, 26},
            {"position numbers", double(sp.columns.position), double(sp.columns.position), 0, 32,
             40},
            {"designations", double(sp.columns.designation), double(sp.columns.designation), 0, 40,
             110},
            {"names, kind words, headings", double(sp.columns.name), double(sp.columns.name), 0,
             110, 173},
            {"explanations", double(sp.columns.explanation), double(sp.columns.explanation), 0, 110,
             173},
            {"supply documents", double(sp.columns.supplyDocument),
             double(sp.columns.supplyDocument), 0, 110, 173},
            {"kind word of connectors", double(sp.columns.name + connectors->indent),
             double(sp.columns.name + connectors->indent), 0, 110, 173},
            {"section titles", double(sp.columns.sectionTitle), double(sp.columns.sectionTitle), 0,
             110, 173},
            // The longest title's underline, under its letters.
            {"section title underlines", double(sp.columns.sectionTitle),
             sp.columns.sectionTitle + letteringWidth(QString::fromUtf8("Сборочные единицы")), -0.3,
             110, 173},
            {"quantities", double(sp.columns.quantity), double(sp.columns.quantity), 0, 173, 183},
            {"notes", double(sp.columns.note), double(sp.columns.note), 0, 183, 205}};
        specification.lastRow[0] = 118;  // the last fixed row of sheet 1
        specification.lastRow[1] = sp.rows.lowestY(2);
        specification.tableBottom[0] = 45;
        specification.tableBottom[1] = 20;
        specification.below = 1;
        specification.designation = Cell{85, 5, 195, 20};
        specification.sheetNumber = Cell{195, 5, 205, 13};

        const auto& vp = kPurchasedListLayout;
        FormPlaces& purchased = result[2];
        takeTitleBlock(purchased, vp);
        purchased.columns =
            std::vector<Column>{textColumn("names, kind words", vp.columns.name, 27, 92),
                                textColumn("explanations", vp.columns.explanation, 27, 92),
                                textColumn("supply documents", vp.columns.supplyDocument, 132, 202),
                                textColumn("using blocks", vp.columns.decimalNumber, 257, 327),
                                numberColumn("quantities per block", vp.columns.quantity, 327, 343),
                                numberColumn("totals", vp.columns.total, 375, 391),
                                // The line over a total: 3 left to 9 right of it, 5 above its row.
                                {"sum lines over totals", double(vp.columns.total.x - 3),
                                 double(vp.columns.total.x + 9), 5, 375, 391}} +
            headings(&DesignatorKind::purchasedHeading, vp.columns.name.x, 27, 92);
        purchased.lastRow[0] = vp.rows.lowestY(1);
        purchased.lastRow[1] = vp.rows.lowestY(2);
        purchased.tableBottom[0] = 45;
        purchased.tableBottom[1] = 20;
        purchased.below = 2;
        purchased.designation = Cell{295, 5, 405, 20};
        purchased.sheetNumber = Cell{405, 5, 415, 13};
        return result;
    }();
    return forms;
}

}  // namespace

TEST(CanvasGeometry, EveryRowOfEveryColumnLiesInItsCell) {
    for (const FormPlaces& doc : documents()) {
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

TEST(CanvasGeometry, TitleBlockTextsLieInTheirCells) {
    // Later sheets (form 2a): the designation and the sheet number at their lower left points.
    // Sheet 1 (form 2): the sheet number centred in graph 7, graph 1 around its middle.
    for (const FormPlaces& doc : documents()) {
        pcad::Schematic canvas;
        QString error;
        ASSERT_TRUE(
            pcad::readSchematic(readFile(canvasPath(QLatin1String(doc.canvas))), canvas, error));
        ASSERT_EQ(canvas.sheets.size(), 2u);
        const double large = styleHeight(canvas, "GostB-18");
        const double ordinary = styleHeight(canvas, "GostB-12");
        const double small = styleHeight(canvas, "(Default)");
        EXPECT_EQ(large, sheets::letters::kLarge);
        EXPECT_EQ(ordinary, sheets::letters::kOrdinary);
        EXPECT_EQ(small, sheets::letters::kSmall);
        SCOPED_TRACE(doc.canvas);
        const pcad::Sheet& later = canvas.sheets[1];
        EXPECT_EQ(cellAround(later, doc.xDesignation, doc.yDesignation), doc.designation);
        EXPECT_LE(doc.yDesignation + large, doc.designation.top);
        EXPECT_EQ(cellAround(later, doc.xSheetNumber, doc.ySheetNumber), doc.sheetNumber);
        EXPECT_LE(doc.ySheetNumber + ordinary, doc.sheetNumber.top);
        // One digit of the ordinary style (longer numbers move left, see the sheet cursor).
        EXPECT_LE(doc.xSheetNumber + letteringWidth(QStringLiteral("9")),
                  doc.sheetNumber.right - kColumnClearance);

        const double dx = doc.graph1Left - 85;  // A3 forms lie 210 further right
        const pcad::Sheet& first = canvas.sheets[0];
        EXPECT_EQ(cellAround(first, doc.xFirstSheetNumber, doc.yFirstSheetNumber),
                  (Cell{170 + dx, 20, 185 + dx, 25}));
        EXPECT_EQ(cellAround(first, (doc.graph1Left + doc.graph1Right) / 2, doc.graph1Middle),
                  (Cell{doc.graph1Left, 5, doc.graph1Right, 30}));
        // Three lines 7 mm apart around the middle stay in the cell.
        EXPECT_GE(doc.graph1Middle - 7 - ordinary / 2, 5 + kColumnClearance);
        EXPECT_LE(doc.graph1Middle + 7 + ordinary / 2, 30 - kColumnClearance);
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
                const render::TextPlacement placement = render::placeText(text);
                const double width = render::textWidth(shown, placement.emSize);
                const double before = placement.align == render::TextAlign::Start    ? 0
                                      : placement.align == render::TextAlign::Middle ? width / 2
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
    // Every field a canvas shows is one of its "(Default)" set or one P-CAD computes; graph 2
    // shows the designation and graph 8 the sheet count on every first sheet (graphs 1 and 7
    // are the documents' own texts).
    const QStringList computed = {QStringLiteral("Sheet Number"),
                                  QStringLiteral("Number Of Sheets")};
    const std::vector<const char*> form2 = {
        "Drawn By", "Checked By",     "Т. контр.", "Н. контр.",        "Approved By",
        "Date",     "Drawing Number", "Лит.",      "Number Of Sheets", "Company Name"};
    const struct {
        const char* canvas;
        std::vector<const char*> fields;
    } expected[] = {{"per_canvas.sch", form2}, {"sp_canvas.sch", form2}, {"vp_canvas.sch", form2}};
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
    }
}
