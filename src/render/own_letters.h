#pragma once

#include <QByteArray>

#include <vector>

namespace bom2eskd {

/// The letters the program draws itself in the drawing font's style, where the font draws them
/// wrong or not at all: made of the font's own glyphs, so that their strokes, heights and
/// proportions are the font's.
namespace render {

class TrueTypeFont;

/// A letter of the program's own: a simple glyph as a glyph table holds it, in font units.
struct OwnLetter {
    uint code = 0;
    QByteArray glyph;
    int advance = 0;
};

/// The letters osifont 0.1.20220224 draws wrong or lacks, made of its own glyphs: "ь" and "з"
/// (drawn at capital height there) at the x-height; "Э", "э", "Ё", "ё" (filled blocks there)
/// and "Ў", "ў" (not there). A letter is made only where `font` has the glyphs it is made of
/// and the wrong one exactly as that osifont has them; any other font gets none.
std::vector<OwnLetter> ownLetters(const TrueTypeFont& font);

}  // namespace render

}  // namespace bom2eskd
