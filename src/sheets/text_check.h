#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "pcad/schematic_reader.h"

namespace bom2eskd {

namespace sheets {

/// How far the letters of a text keep off the axis of a line of the form (mm): half of a
/// 0.5 mm line and a quarter of a millimetre of paper.
inline constexpr double kLineClearance = 0.5;

/// A cell of a drawing form: the nearest lines around a point. A side without a line is
/// infinite.
struct FormCell {
    double left, bottom, right, top;

    /// Whether lines close the cell on all four sides.
    bool closed() const;
};

/// The cell around (x, y): the nearest vertical lines left (at x or left of it) and right of
/// the point that pass its height, the nearest horizontal lines below (at y or below) and
/// above it that pass its x.
FormCell cellAround(const std::vector<pcad::Line>& lines, double x, double y);

/// Where the letters of a text record lie on the sheet (mm): the box from the baseline to the
/// letter height of its style, as wide as the lettering widths make it, turned with the text.
struct LetterBox {
    double left, bottom, right, top;
};
LetterBox letterBox(const pcad::Text& text);

/// A text of a written document that lies outside its cell of the form.
struct MisplacedText {
    enum class Fault {
        /// The letters cross a line of the cell around the text's start (or centre).
        OutsideCell,
        /// No lines of the form close a cell around the text: it stands off the form.
        OffForm,
        /// The letters lie over those of another text of the document (`other`).
        OverText,
    };
    Fault fault;
    /// The sheet's number, from 1.
    int sheet;
    pcad::Text text;
    LetterBox letters;
    FormCell cell;
    /// The caption the form gives the cell's column ("Наименование", "Лист"), else the field
    /// the text shows, else empty.
    QString column;
    /// For OverText: the other text.
    QString other;
};

/// Every text of the written document `document` (P-CAD ASCII, as the program writes it) that
/// does not lie inside its cell of the form, `kLineClearance` off its lines; and every two
/// texts of the document whose letters overlap. The form is `canvas`, the canvas the document
/// was made from: its lines are the cells (sheet k of the document has the canvas's sheet k,
/// or its last sheet), and its own captions are left to the canvas's tests. Each text is
/// measured with the lettering widths at its style's letter height, placed by its
/// justification and rotation; field records with their values. False, with a reason in
/// `error`, when either file cannot be read as a schematic.
bool findMisplacedTexts(const QByteArray& document, const QByteArray& canvas,
                        std::vector<MisplacedText>& found, QString& error);

/// One line that names a misplaced text of the document `documentName`: its sheet, the text,
/// its column and cell, its width and where its letters lie.
QString describe(const MisplacedText& misplaced, const QString& documentName);

}  // namespace sheets

}  // namespace bom2eskd
