// The lettering of the sheets: every character that the canvases and the demo's documents
// use is drawn in the drawing font's style, by its own letter or by one the program draws in
// that style where the font draws a letter wrong or not at all, never with a missing-glyph box,
// a placeholder block or a letter of the fallback; and texts are measured with the widths the
// PDF sets them with.

#include <QDir>
#include <QFileInfo>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "base/cp1251_codec.h"
#include "pcad/schematic_reader.h"
#include "render/sheet_geometry.h"
#include "render/sheet_pdf.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

/// The characters of every text record of the sheet files in a folder.
std::set<uint> charactersOfSheetFiles(const QString& folder, int& files) {
    std::set<uint> characters;
    for (const QFileInfo& file :
         QDir(folder).entryInfoList({QStringLiteral("*.sch")}, QDir::Files)) {
        pcad::Schematic schematic;
        QString error;
        EXPECT_TRUE(pcad::readSchematic(readFile(file.filePath()), schematic, error))
            << file.fileName().toStdString() << ": " << error.toStdString();
        ++files;
        for (const pcad::Sheet& sheet : schematic.sheets) {
            for (const pcad::Text& text : sheet.texts) {
                for (uint code : text.text.toUcs4())
                    characters.insert(code);
            }
        }
    }
    return characters;
}

QString show(uint code) {
    return QString::fromUcs4(&code, 1) + QStringLiteral(" U+") +
           QString::number(code, 16).toUpper();
}

TEST(Lettering, EveryCharacterOfTheCanvasesAndDocumentsHasALetterInTheDrawingFontsStyle) {
    render::PdfContext context;
    render::PdfFonts fonts;
    int files = 0;
    std::set<uint> characters =
        charactersOfSheetFiles(sourceDir() + QStringLiteral("/canvas"), files);
    const std::set<uint> documents =
        charactersOfSheetFiles(sourceDir() + QStringLiteral("/tests/e2e/demo_expected"), files);
    characters.insert(documents.begin(), documents.end());
    ASSERT_EQ(files, 3 + 9);
    ASSERT_GT(characters.size(), 100u);
    for (uint code : characters) {
        if (code == ' ')
            continue;
        SCOPED_TRACE(show(code).toStdString());
        // The drawing font's own letter or one the program draws in its style: none from the
        // fallback, none missing.
        const render::GlyphSource source = fonts.sourceOf(code);
        EXPECT_TRUE(source == render::GlyphSource::DrawingFont ||
                    source == render::GlyphSource::OwnLetter);
    }
}

TEST(Lettering, LettersTheDrawingFontDrawsWrongOrLacksAreDrawnInItsStyle) {
    render::PdfContext context;
    render::PdfFonts fonts;
    const struct {
        const char* characters;
        render::GlyphSource source;
    } cases[] = {
        // osifont draws "ь" as "Ь" and "з" at capital height, "Ё", "Э", "э" and "ё" as filled
        // blocks, and has no "Ў" nor "ў".
        {"ьзЁЭэёЎў", render::GlyphSource::OwnLetter},
        // Their neighbours and the letters they are made of are osifont's.
        {"ЕЖЮеюЬЗЄєІЇїыУуЙйв№I1l-.Ш", render::GlyphSource::DrawingFont},
        // Signs osifont lacks come from the fallback.
        {"„…", render::GlyphSource::Fallback},
    };
    for (const auto& c : cases) {
        for (const QChar character : QString::fromUtf8(c.characters))
            EXPECT_EQ(fonts.sourceOf(character.unicode()), c.source)
                << show(character.unicode()).toStdString();
    }
    EXPECT_EQ(fonts.sourceOf(0xE000), render::GlyphSource::None);  // private use
}

TEST(Lettering, TheWidthsTextsAreMeasuredWithAreThoseThePdfSetsThemWith) {
    render::PdfContext context;
    render::PdfFonts fonts;
    // Every character of Windows-1251 that a font draws, in the drawing font's units.
    for (int byte = 0x20; byte < 0x100; ++byte) {
        const char c = static_cast<char>(byte);
        const QString character = windows1251()->toUnicode(&c, 1);
        const uint code = character.at(0).unicode();
        if (character.size() != 1 || code == 0xFFFD ||
            fonts.sourceOf(code) == render::GlyphSource::None)
            continue;
        SCOPED_TRACE(show(code).toStdString());
        const double em = render::Lettering::unitsPerEm;
        EXPECT_EQ(render::textWidth(character, em), std::round(fonts.advanceOf(code) * em));
    }
}

}  // namespace
