#pragma once

#include <QString>

#include "pcad/schematic_reader.h"

namespace bom2eskd {

/// The drawing of a sheet shared by its renderers (the HTML preview and the PDF): where the
/// paper lies, how wide a line is drawn, where and how large a text stands, which font draws
/// which character. Renderers only translate these into their own terms.
namespace render {

/// An axis-aligned box in sheet millimetres (y upwards).
struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
    /// Widens the box to hold the point.
    void add(double x, double y);
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

/// The paper of a sheet and the part of the sheet plane a renderer shows.
struct SheetFrame {
    /// The paper: its page size in the orientation that holds the drawing, else its print
    /// region, else the workspace, else the drawing itself (A4 portrait for an empty sheet).
    Box paper;
    /// The paper widened to whatever is drawn beside it.
    Box view;
};

/// Where the paper of a sheet lies.
SheetFrame frameOf(const pcad::Sheet& sheet, const pcad::Schematic& schematic);

/// The width a line is drawn with: its own, or 0.25 mm when the record gives none.
double lineWidth(const pcad::Line& line);

/// Where a text's characters go along its baseline, measured from its anchor point.
enum class TextAlign { Start, Middle, End };

/// How a text record is set, in millimetres, in the text's own frame (its anchor point at
/// the origin, turned by `rotation` degrees counter-clockwise and mirrored when `flipped`).
struct TextPlacement {
    /// The font size (em): the record's letter height is the capital height of the font.
    double emSize = 0;
    /// How far the baseline lies below the anchor point.
    double baselineDown = 0;
    TextAlign align = TextAlign::Start;
};

/// How a text record is set.
TextPlacement placeText(const pcad::Text& text);

/// The lettering: a GOST-like drawing font, and a named fallback font for the characters it
/// draws no real letter for.
struct Lettering {
    /// The drawing font (ISO 3098 / GOST type B lettering, Debian fonts-osifont).
    static const char* family();
    /// The font that draws what the drawing font cannot (Debian fonts-dejavu-core).
    static const char* fallbackFamily();
    /// Characters the drawing font maps to a placeholder (a filled block) instead of a
    /// letter: osifont 0.1.20220224 draws Ё, Э, э and ё so. The PDF draws them itself in the
    /// drawing font's style (own_letters.h); the HTML preview leaves them to the next font.
    static const QString& placeholderCharacters();
    /// The capital height of the drawing font as a share of its em: 1515 of 2048 units.
    static constexpr double capHeight = 1515.0 / 2048.0;
    /// Font units to the em of the drawing font.
    static constexpr double unitsPerEm = 2048.0;

    /// The advance width of a character, in the drawing font's units.
    struct Advance {
        char16_t character;
        short width;
    };
    /// The advance widths of the characters of Windows-1251 as the PDFs set them, by character
    /// (written by bom2eskd-lettering-widths, tools/lettering, so that measuring a text needs
    /// no font machinery).
    static const Advance kAdvances[];
    static const int kAdvanceCount;
};

/// How wide a text is drawn at the font size `emSize` (mm): the sum of its characters'
/// advance widths (a character without one counts as wide as "Н").
double textWidth(const QString& text, double emSize);

}  // namespace render

}  // namespace bom2eskd
