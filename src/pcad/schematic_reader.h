#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace bom2eskd {

/// The P-CAD ASCII format: sheet files read (below), the records, strings and canvas copies the
/// documents are written with (records.h, strings.h, canvas_template.h, canvas_fields.h), and
/// the one scanner under all of them (scanner.h). What is read of a schematic: its sheets with
/// their line and text records, in millimetres, as the drawing and the checks need them.
namespace pcad {

/// A line record; `width` is 0 when the record gives none.
struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0;
};

/// A text record, or a field record shown as the text of its value. `height` is its style's
/// font height (0 when the style is unknown); `justify` the P-CAD justification word,
/// "LowerLeft" when the record has none.
struct Text {
    double x = 0, y = 0;
    QString text;
    /// For a field record: the field's name (`text` is then its value: from the sheet's
    /// field set, or for "Sheet Number", "Number Of Sheets" and "Sheet Name" from the file,
    /// as P-CAD computes them; empty when the set has no such field). Empty for a text.
    QString field;
    QString style;
    double height = 0;
    QString justify = QStringLiteral("LowerLeft");
    double rotation = 0;
    bool flipped = false;
};

/// One sheet, in file order.
struct Sheet {
    QString name;
    int number = 0;
    QString pageSize;
    bool hasPrintRegion = false;
    double regionX1 = 0, regionY1 = 0, regionX2 = 0, regionY2 = 0;
    std::vector<Line> lines;
    std::vector<Text> texts;
};

/// A text style of the file's library.
struct TextStyle {
    QString name;
    double height = 0;
};

/// The parts of a schematic file that are drawn.
struct Schematic {
    QString fileName;
    double workspaceWidth = 0, workspaceHeight = 0;
    /// Millimetres per number of the file (its fileUnits).
    double millimetresPerUnit = 1.0;
    std::vector<TextStyle> styles;
    std::vector<Sheet> sheets;
    /// Records that could not be read and were left out, one message each.
    QStringList warnings;
};

/// Reads a P-CAD ASCII schematic from the bytes of its file (Windows-1251). False, with a
/// one-line reason in `error`, when the bytes are not such a file: no ACCEL_ASCII start,
/// unbalanced parentheses, an unclosed string, no schematic design. Any input is safe.
bool readSchematic(const QByteArray& bytes, Schematic& schematic, QString& error);

/// Gives the field records of every sheet the values P-CAD computes from the file: "Sheet
/// Number" (the sheet's number), "Number Of Sheets" and "Sheet Name" (names in any case);
/// the other fields keep their values.
void setComputedFields(Schematic& schematic);

/// Reads schematics one after another as readSchematic() does, keeping its working memory from
/// one file to the next.
class SchematicReader {
  public:
    SchematicReader();
    ~SchematicReader();
    SchematicReader(const SchematicReader&) = delete;
    SchematicReader& operator=(const SchematicReader&) = delete;

    /// See readSchematic().
    bool read(const QByteArray& bytes, Schematic& schematic, QString& error);

    /// Reads a piece of a sheet of the file `file` was read from: line and text records one
    /// after another, as a sheet holds them. They are appended to `sheet` as reading the sheet
    /// would add them there, in the file's units and text styles. False, with a one-line reason
    /// in `error`, when the bytes are not whole records (unbalanced parentheses, an unclosed
    /// string) or hold an item that is not a line or text record; `sheet` is then as it was.
    bool readRecords(const QByteArray& bytes, const Schematic& file, Sheet& sheet, QString& error);

  private:
    struct Memory;
    std::unique_ptr<Memory> memory_;
};

}  // namespace pcad

}  // namespace bom2eskd
