/*
 * Supplies a sheet of known words and measures the glyphs of fonts read back from TrueType bytes.
 * ownLetterSheet() puts the lines of ownLetterWords() on a sheet, so a test can look for the same
 * strings in what is made of it. fontOfFile() builds a font from the file's tables and glyphBox()
 * reads one glyph's header from such a font. The neighbour check gets its boxes through a
 * callback, so it does not depend on how a letter is mapped to a glyph.
 */
#include "font_files.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include "test_support.h"

using namespace bom2eskd;

QStringList ownLetterWords() {
    return {QStringLiteral("Перечень элементов"), QStringLiteral("Съёмник Этажерка"),
            QStringLiteral("подъёмный зазор объём"), QStringLiteral("Ўладзімір ўсё"),
            QStringLiteral("НЕЭЁУЎ нееэёуўьзъ")};
}

QByteArray ownLetterSheet() {
    QString records;
    const QStringList lines = ownLetterWords();
    // Rows run down from y = 250 in steps of 10, so the fifth stands at 210. The words go between
    // quotes unescaped and must hold no quote or backslash.
    for (int i = 0; i < lines.size(); ++i)
        records += QStringLiteral("(text (pt 20 %1) \"%2\" (textStyleRef \"GostB-12\"))\r\n")
                       .arg(250 - 10 * i)
                       .arg(lines[i]);
    return cp1251(QStringLiteral("ACCEL_ASCII \"words.sch\"\r\n(asciiHeader (asciiVersion 3 0) "
                                 "(fileUnits mm))\r\n(library \"L\" (textStyleDef \"GostB-12\" "
                                 "(font (fontType Stroke) (fontHeight 3.5))))\r\n"
                                 "(schematicDesign \"D\"\r\n (sheet \"Sheet1\" (sheetNum 1)\r\n"
                                 "(fieldSetRef \"(Default)\")\r\n%1(pageSize Size_A4)))\r\n")
                      .arg(records));
}

render::TrueTypeFont fontOfFile(const QByteArray& file) {
    render::TrueTypeFont::Tables tables;
    const int count = file.size() >= 12 ? qFromBigEndian<quint16>(file.constData() + 4) : 0;
    // Directory entries of 16 bytes follow the 12-byte header: entry 1 starts at byte 28 and needs
    // 44 bytes in the file. A directory cut short ends the loop.
    for (int i = 0; i < count && 12 + 16 * i + 16 <= file.size(); ++i) {
        const char* record = file.constData() + 12 + 16 * i;
        tables.insert(QByteArray(record, 4),
                      file.mid(static_cast<int>(qFromBigEndian<quint32>(record + 8)),
                               static_cast<int>(qFromBigEndian<quint32>(record + 12))));
    }
    return render::TrueTypeFont(tables);
}

std::vector<int> glyphBox(const render::TrueTypeFont& font, quint32 glyph) {
    const QByteArray data = font.glyphData(glyph);
    std::vector<int> box(4, 0);
    // The header is a contour count and four box values, 10 bytes in all. Composite glyphs have a
    // negative count, so they fail here too; the zero box lets the caller go on indexing.
    if (data.size() < 10 || qFromBigEndian<qint16>(data.constData()) < 1) {
        ADD_FAILURE() << "glyph " << glyph << " has no outline";
        return box;
    }
    for (int i = 0; i < 4; ++i)
        box[static_cast<size_t>(i)] = qFromBigEndian<qint16>(data.constData() + 2 + 2 * i);
    return box;
}

void expectOwnLettersStandBesideTheirNeighbours(
    const std::function<std::vector<int>(const char* letter)>& boxOf) {
    const struct {
        const char* letter;
        const char* beside;
        bool marked;  // its mark stands above its neighbour's top
    } cases[] = {{"ь", "н", false}, {"з", "н", false}, {"э", "н", false}, {"Э", "Н", false},
                 {"ё", "е", true},  {"Ё", "Е", true},  {"ў", "у", true},  {"Ў", "У", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letter);
        const std::vector<int> letter = boxOf(c.letter), neighbour = boxOf(c.beside);
        EXPECT_NEAR(letter[1], neighbour[1], 20);  // font units, 2048 to the em
        if (c.marked)
            EXPECT_GT(letter[3], neighbour[3] + 100);
        else
            EXPECT_NEAR(letter[3], neighbour[3], 20);
    }
    // Lower and upper case tell apart.
    EXPECT_LT(boxOf("н")[3], boxOf("Н")[3] - 400);
}
