#pragma once

#include <QByteArray>
#include <QHash>

#include <vector>

namespace bom2eskd {

/// What a PDF needs of a TrueType font file: the glyph of a character, its advance, the
/// metrics of the font descriptor, and a subset of the font with only the glyphs a file uses.
/// Works on the raw tables; any bytes are safe (a damaged table reads as missing glyphs).
namespace render {

class TrueTypeFont {
  public:
    /// The raw tables by their four-letter tags ("glyf", "cmap", ...).
    using Tables = QHash<QByteArray, QByteArray>;

    TrueTypeFont() = default;
    explicit TrueTypeFont(const Tables& tables);

    /// Whether the font has the tables a subset is made of.
    bool isValid() const { return valid_; }
    /// The glyph of a code point through the font's Unicode map; 0 (the missing glyph) when
    /// it maps none.
    quint32 glyphOf(uint code) const;
    /// The advance of a glyph in font units.
    int advanceOf(quint32 glyph) const;
    int unitsPerEm() const { return unitsPerEm_; }
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }
    /// The box of all glyphs (xMin, yMin, xMax, yMax) in font units.
    const int* boundingBox() const { return box_; }

    /// A font file with the given glyphs, in that order, as glyphs 0, 1, ...: the glyph list
    /// must start with the missing glyph (0) and hold the components of every composite
    /// glyph (see withComponents), whose references are renumbered. `more` tables go along.
    QByteArray subset(const std::vector<quint32>& glyphs, const Tables& more = Tables()) const;
    /// The glyphs a composite glyph is made of (empty for a simple glyph).
    std::vector<quint32> componentsOf(quint32 glyph) const;
    /// The glyphs followed by the components of their composite glyphs that are not among
    /// them, each once.
    std::vector<quint32> withComponents(std::vector<quint32> glyphs) const;
    /// A whole font file of the glyphs of some code points, as a browser takes it: their
    /// subset with a Unicode map of them, and the font's OS/2 and naming tables. Code points
    /// the font has no glyph for are left out.
    QByteArray fontFile(const std::vector<uint>& codes) const;

    /// A glyph as the glyph table holds it (empty for a glyph without contours or none).
    QByteArray glyphData(quint32 glyph) const;
    /// Adds a simple glyph of the program's own (glyph table data, font units) as the drawing
    /// of a code point: glyphOf gives it from then on and subsets take it like the others.
    void addGlyph(uint code, const QByteArray& data, int advance);

  private:
    quint32 glyphFromFormat4(const QByteArray& table, int at, uint code) const;
    quint32 glyphFromFormat12(const QByteArray& table, int at, uint code) const;

    Tables tables_;
    bool valid_ = false;
    int numGlyphs_ = 0;
    int numberOfHMetrics_ = 0;
    bool longOffsets_ = false;
    int unitsPerEm_ = 1000;
    int ascender_ = 0;
    int descender_ = 0;
    int box_[4] = {0, 0, 0, 0};
    // The Unicode subtable of the character map: its offset and format (-1: none).
    int cmapAt_ = -1;
    int cmapFormat_ = -1;
    /// Glyphs of the program's own, numbered after the font's, and the code points they draw.
    struct Added {
        QByteArray data;
        int advance;
    };
    std::vector<Added> added_;
    QHash<uint, quint32> addedCodes_;
};

}  // namespace render

}  // namespace bom2eskd
