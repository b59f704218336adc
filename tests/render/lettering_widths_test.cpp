// The lettering of the sheets: every character that the canvases and the demo's documents
// use is drawn with a real letter of the drawing font or of its named fallback, never with a
// missing-glyph box or a placeholder block, and the HTML preview's list of characters it takes
// from the fallback is what the installed fonts call for.

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <set>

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

TEST(Lettering, EveryCharacterOfTheCanvasesAndDocumentsHasARealLetter) {
    render::PdfContext context;
    int files = 0;
    std::set<uint> characters =
        charactersOfSheetFiles(sourceDir() + QStringLiteral("/canvas"), files);
    const std::set<uint> documents =
        charactersOfSheetFiles(sourceDir() + QStringLiteral("/tests/e2e/demo_expected"), files);
    characters.insert(documents.begin(), documents.end());
    ASSERT_EQ(files, 3 + 9);
    ASSERT_GT(characters.size(), 100u);
    const QString& placeholders = render::Lettering::placeholderCharacters();
    for (uint code : characters) {
        if (code == ' ')
            continue;
        SCOPED_TRACE(show(code).toStdString());
        const render::GlyphSource source = render::glyphSourceOf(code);
        EXPECT_NE(source, render::GlyphSource::None);
        // The preview's table sends exactly these to the fallback.
        EXPECT_EQ(source == render::GlyphSource::Fallback,
                  code <= 0xFFFF && placeholders.contains(QChar(static_cast<ushort>(code))));
    }
}

TEST(Lettering, PlaceholderBlocksOfTheDrawingFontAreNotTakenForLetters) {
    render::PdfContext context;
    // osifont maps these to a filled four-cornered block: the fallback draws them.
    for (const QChar c : render::Lettering::placeholderCharacters()) {
        SCOPED_TRACE(show(c.unicode()).toStdString());
        EXPECT_EQ(render::glyphSourceOf(c.unicode()), render::GlyphSource::Fallback);
    }
    // Their neighbours are real osifont letters; a character no font has is none.
    for (const char* letters : {"ЕЖЮеюЬ№I1l-.", "Ш"}) {
        for (const QChar c : QString::fromUtf8(letters))
            EXPECT_EQ(render::glyphSourceOf(c.unicode()), render::GlyphSource::DrawingFont)
                << show(c.unicode()).toStdString();
    }
    EXPECT_EQ(render::glyphSourceOf(0xE000), render::GlyphSource::None);  // private use
}

}  // namespace
