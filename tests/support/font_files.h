#pragma once

// The fonts the program writes into its PDFs and preview pages, read back for the tests.

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <vector>

#include "render/truetype_font.h"

/// Words with the letters the program draws itself in osifont's style and their neighbours, one
/// a line: "Перечень элементов", "Съёмник Этажерка", ...
QStringList ownLetterWords();
/// A sheet file (A4, 3.5 mm letters) with those lines.
QByteArray ownLetterSheet();

/// A font read from a TrueType font file (its table directory).
bom2eskd::render::TrueTypeFont fontOfFile(const QByteArray& file);

/// The box of a glyph, {xMin, yMin, xMax, yMax} in font units; fails the test where the glyph
/// has no outline.
std::vector<int> glyphBox(const bom2eskd::render::TrueTypeFont& font, quint32 glyph);

/// Checks the letters the program draws itself in osifont's style ("ь", "з", "Э", "э", "Ё",
/// "ё", "Ў", "ў") against their neighbours, through the box of each letter's glyph: the same
/// foot, the same top (the x-height or the capital height), or for a letter with a mark, the
/// mark above the neighbour's top. The words must hold "НЕУнеу" beside those letters.
void expectOwnLettersStandBesideTheirNeighbours(
    const std::function<std::vector<int>(const char* letter)>& boxOf);
