// The sheet preview: P-CAD ASCII schematic in, one HTML page with an SVG per sheet out.

#include "render/html_preview.h"
#include "font_files.h"
#include "pcad/schematic_reader.h"
#include "test_support.h"
#include "tool_runs.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <random>

using namespace bom2eskd;

using namespace canvastest;

namespace {

/// A small schematic: one A4 sheet, in the units given, with the records given.
QByteArray schematic(const QString& units, const QString& records) {
    // The page size A4 fixes the height of 297 mm from which y is turned round, and the style
    // "GostB-12" gives letters of 3.5 mm. Both strings go into one arg() call, which fills the
    // places in a single pass, so a "%1" inside the records would not be replaced.
    return cp1251(QStringLiteral("ACCEL_ASCII \"t.sch\"\r\n(asciiHeader (asciiVersion 3 0) "
                                 "(fileUnits %1))\r\n(library \"L\" (textStyleDef \"GostB-12\" "
                                 "(font (fontType Stroke) (fontHeight 3.5))))\r\n"
                                 "(schematicDesign \"D\"\r\n (sheet \"Sheet1\" (sheetNum 1)\r\n"
                                 "(fieldSetRef \"(Default)\")\r\n%2\r\n(pageSize Size_A4)))\r\n")
                      .arg(units, records));
}

// A refusal comes back as text instead of failing here. The caller's search for SVG then fails and
// prints the reason in place of the page.
QString previewOf(const QByteArray& bytes) {
    pcad::Schematic s;
    QString error;
    if (!pcad::readSchematic(bytes, s, error)) {
        return QStringLiteral("error: ") + error;
    }
    return QString::fromUtf8(render::writeHtmlPreview(s, QStringLiteral("t.sch")));
}

}  // namespace

TEST(Preview, ShowsEverySheetOfEachCanvasAtTrueScale) {
    // The size in millimetres and the viewBox carry the same numbers, so one unit of the drawing
    // is one millimetre. Two canvases have A4 sheets, and the third has A3 sheets lying on their
    // side.
    const struct {
        const char* name;
        const char* size;
    } cases[] = {{"per_canvas.sch", "width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\""},
                 {"sp_canvas.sch", "width=\"210mm\" height=\"297mm\" viewBox=\"0 0 210 297\""},
                 {"vp_canvas.sch", "width=\"420mm\" height=\"297mm\" viewBox=\"0 0 420 297\""}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same output file serves every canvas, so the tool must replace a page that is
        // already there.
        const QString out = dir.filePath(QStringLiteral("page.html"));
        const ToolRun run =
            runTool(previewTool(), {canvasPath(QLatin1String(c.name)), QStringLiteral("-o"), out});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.constData();
        const QString html = QString::fromUtf8(readFile(out));
        // Each canvas has two sheets, and both must have the expected size.
        EXPECT_EQ(html.count(QStringLiteral("<svg class=\"sheet-svg\"")), 2);
        EXPECT_EQ(html.count(QLatin1String(c.size)), 2);
        // The positions in the page are compared as well, since the sheets must follow each other
        // in the order of their numbers.
        const int first = html.indexOf(QStringLiteral("data-sheet-number=\"1\""));
        const int second = html.indexOf(QStringLiteral("data-sheet-number=\"2\""));
        EXPECT_TRUE(first >= 0 && second > first);
        EXPECT_TRUE(html.contains(QStringLiteral("<h2>Лист 2 ")));
        EXPECT_TRUE(html.contains(QStringLiteral(">Наименование</text>")));
        // The page's own copy of the drawing font first, then the installed one.
        EXPECT_TRUE(html.contains(QStringLiteral("font-family=\"'bom2eskd-lettering', osifont")));
        // Looks for the attribute form with "=". The style sheet's own "src: url(data:...)" for
        // the carried font does not match it.
        EXPECT_FALSE(html.contains(QStringLiteral("src=")));  // self-contained
    }
}

TEST(Preview, PlacesRecordsAtTheirMillimetres) {
    // Without a width a line gets 0.25 mm. In a file in mils, 1000 is 25.4 mm, which puts y at 297
    // - 25.4 = 271.6. A unit written at a number wins over the file's unit: 1in is 25.4 mm and
    // 100mil is 2.54 mm in a file in millimetres. The y attribute of a text moves its baseline
    // down by half the letter height when centred (1.75 of 3.5) and by the full height when hung
    // from its top (3.5).
    const struct {
        const char* units;
        const char* record;
        const char* svg;
    } cases[] = {
        // y runs downwards in SVG: y 5 on an A4 sheet is 292 from the top.
        {"mm", "(line (pt 20 5) (pt 205 5) (width 0.5))",
         "<line x1=\"20\" y1=\"292\" x2=\"205\" y2=\"292\" stroke-width=\"0.5\"/>"},
        {"mm", "(line (pt 50 269.7) (pt 77 269.7) )",
         "<line x1=\"50\" y1=\"27.3\" x2=\"77\" y2=\"27.3\" stroke-width=\"0.25\"/>"},
        {"Mil", "(line (pt 1000 1000) (pt 2000 1000) (width 10))",
         "<line x1=\"25.4\" y1=\"271.6\" x2=\"50.8\" y2=\"271.6\" stroke-width=\"0.254\"/>"},
        {"mm", "(line (pt 10mm 1in) (pt 100mil 1in))",
         "<line x1=\"10\" y1=\"271.6\" x2=\"2.54\" y2=\"271.6\""},
        // Lower left is the baseline start; the font size makes osifont's capitals 3.5 mm high.
        {"mm", "(text (pt 52 270) \"Конденсаторы\" (textStyleRef \"GostB-12\"))",
         "<text transform=\"translate(52 27)\" y=\"0\" font-size=\"4.731\" "
         "text-anchor=\"start\" xml:space=\"preserve\">Конденсаторы</text>"},
        {"mm",
         "(text (pt 10.5 17.5) \"Инв. № подл.\" (textStyleRef \"GostB-12\") "
         "(rotation 90.0) (justify Center))",
         "<text transform=\"translate(10.5 279.5) rotate(-90)\" y=\"1.75\" font-size=\"4.731\" "
         "text-anchor=\"middle\" xml:space=\"preserve\">Инв. № подл.</text>"},
        {"mm",
         "(text (pt 100 100) \"R<1> & \\\\\" (textStyleRef \"GostB-12\") (justify UpperRight))",
         "y=\"3.5\" font-size=\"4.731\" text-anchor=\"end\" xml:space=\"preserve\">R&lt;1&gt; "
         "&amp; \\</text>"},
        // A text of a style the file does not define gets 2.5 mm letters.
        {"mm", "(text (pt 1 2) \"x\" (textStyleRef \"Other\") (justify Left))",
         "y=\"1.25\" font-size=\"3.38\""},
    };
    // The page only has to contain the expected piece, so a case may give just the attributes it
    // is about and leave out the start of the element.
    for (const auto& c : cases) {
        const QString html =
            previewOf(schematic(QLatin1String(c.units), QString::fromUtf8(c.record)));
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.svg))) << c.record << "\n"
                                                             << html.toStdString();
    }
}

// The strings go through the reader alone, without a page, so HTML escaping cannot hide a mistake
// in their values.
TEST(Preview, ReadsBackslashesAndQuotesOfStringsAsPcadWritesThem) {
    const struct {
        const char* written;
        const char* text;
    } cases[] = {
        {"\"C:\\\\PROGRAM FILES\\\\P-CAD\"", "C:\\PROGRAM FILES\\P-CAD"},
        {"\"Микросхема \\\"Элтех\\\"\"", "Микросхема \"Элтех\""},
        {"\"ТУ\\\\\"", "ТУ\\"},
        {"\"\\\\\\\"\"", "\\\""},
        {"\"a\\nb\"", "a\\nb"},  // other pairs are kept as written
    };
    for (const auto& c : cases) {
        // The file name on the first line is written raw.
        const QByteArray bytes = cp1251(
            QString::fromUtf8("ACCEL_ASCII \"D:\\PCB\\a.sch\"\r\n(asciiHeader (fileUnits mm))\r\n"
                              "(schematicDesign \"D\" (sheet \"S\" (sheetNum 1)\r\n"
                              "(text (pt 1 2) %1 (textStyleRef \"GostB-12\"))))\r\n")
                .arg(QString::fromUtf8(c.written)));
        pcad::Schematic s;
        QString error;
        ASSERT_TRUE(pcad::readSchematic(bytes, s, error)) << c.written << error.toStdString();
        // The file name has single backslashes and must come out with exactly those, though
        // doubled ones in the strings further down are read as one.
        EXPECT_EQ(s.fileName, QStringLiteral("D:\\PCB\\a.sch"));
        ASSERT_EQ(s.sheets.size(), 1u);
        ASSERT_EQ(s.sheets[0].texts.size(), 1u) << c.written;
        EXPECT_EQ(s.sheets[0].texts[0].text, QString::fromUtf8(c.text)) << c.written;
        // The style stands after the string in the record. If the reader took the closing quote
        // after a doubled backslash for an escaped one, the string would run on and the style
        // would be lost.
        EXPECT_EQ(s.sheets[0].texts[0].style, QStringLiteral("GostB-12")) << c.written;
    }
}

TEST(Preview, RefusesFilesThatAreNotPcadSchematics) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* content;
        const char* reason;
    } cases[] = {
        {"", "does not begin with ACCEL_ASCII"},
        {"Hello, world\r\n", "does not begin with ACCEL_ASCII"},
        {"\x89PNG\r\n\x1a\n", "does not begin with ACCEL_ASCII"},
        {"<?xml version=\"1.0\"?><svg/>", "does not begin with ACCEL_ASCII"},
        {"ACCEL_ASCII \"b.pcb\"\r\n(asciiHeader (fileUnits mm))\r\n(pcbDesign \"b\")\r\n",
         "no schematicDesign"},
        {"ACCEL_ASCII \"a.sch\"\r\n(schematicDesign \"D\")\r\n", "no asciiHeader"},
        {"ACCEL_ASCII \"a.sch\"\r\n(asciiHeader\r\n(schematicDesign \"D\")\r\n",
         "'(' of line 2 is never closed"},
        {"ACCEL_ASCII \"a.sch\"\r\n(asciiHeader))\r\n", "unbalanced ')' in line 2"},
        {"ACCEL_ASCII \"a.sch\r\n(asciiHeader)\r\n", "unclosed string in line 1"},
    };
    // The output path is the same for all the refused files and nothing creates it beforehand, so
    // finding a page there means that a refusal wrote one.
    const QString out = dir.filePath(QStringLiteral("out.html"));
    for (const auto& c : cases) {
        const QString in = dir.filePath(QStringLiteral("in.sch"));
        writeFile(in, c.content);
        const ToolRun run = runTool(previewTool(), {in, QStringLiteral("-o"), out});
        EXPECT_TRUE(run.finished) << c.content;
        EXPECT_EQ(run.exitCode, 1) << c.content;
        // The path of the input comes before this text in the message, so the message is searched
        // and not compared whole.
        EXPECT_TRUE(run.err.contains(" is not a P-CAD ASCII schematic: " + QByteArray(c.reason)))
            << c.content << " gave: " << run.err.constData();
        EXPECT_FALSE(QFile::exists(out));
    }
    // A missing file, a directory in place of a file, no arguments and an unknown option. The exit
    // code is 1 as for refused files, but of the message only the program's name at its start is
    // checked.
    for (const QStringList& args :
         {QStringList{dir.filePath(QStringLiteral("missing.sch"))}, QStringList{dir.path()},
          QStringList{}, QStringList{QStringLiteral("-x")}}) {
        const ToolRun run = runTool(previewTool(), args);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(run.err.startsWith("bom2eskd-preview: ")) << run.err.constData();
    }
}

TEST(Preview, LeavesOutRecordsItCannotReadAndSaysSo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath(QStringLiteral("in.sch"));
    // Four of the five records are unreadable: a line with one point, a coordinate that is no
    // number, a "nan", and a text without a point. The "nan" matters because common number parsers
    // accept it, and it would then reach the page as a coordinate.
    writeFile(in, schematic(QStringLiteral("mm"),
                            QStringLiteral("(line (pt 1 2))\r\n(line (pt 1 2) (pt x 4))\r\n"
                                           "(text (pt 1 nan) \"a\")\r\n(text \"b\")\r\n"
                                           "(line (pt 1 2) (pt 3 4))")));
    // Without -o the page goes beside the input under the same base name, here in.html.
    const ToolRun run = runTool(previewTool(), {in});
    ASSERT_TRUE(run.finished);
    // Records left out are warnings and not a failure: the exit code stays 0, and one message for
    // each goes to the error output.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err.count("left out"), 4) << run.err.constData();
    const QString html = QString::fromUtf8(readFile(dir.filePath(QStringLiteral("in.html"))));
    // Only the line with two good points is drawn. Neither of the two texts may leave an empty
    // element behind.
    EXPECT_EQ(html.count(QStringLiteral("<line ")), 1);
    EXPECT_EQ(html.count(QStringLiteral("<text ")), 0);
}

TEST(Preview, NeverCrashesOnDamagedCanvases) {
    // Every prefix of a canvas, and canvases with bytes overwritten at random (fixed seed),
    // read to a result or a refusal; what is read shows as a page.
    const QByteArray canvas = readFile(canvasPath(QStringLiteral("vp_canvas.sch")));
    ASSERT_FALSE(canvas.isEmpty());
    std::vector<QByteArray> inputs;
    // The prefixes grow in steps of 97 bytes and begin with the empty input, so the cuts fall
    // within keywords, numbers and strings as well as between records.
    for (int length = 0; length < canvas.size(); length += 97) {
        inputs.push_back(canvas.left(length));
    }
    // This engine gives the same sequence for the same seed with every standard library, so an
    // input that fails can be had again by running the test.
    std::mt19937 random(7);
    // Mostly characters with a meaning in the format, so the damage opens and closes lists and
    // strings, breaks lines and alters numbers. The last two are bytes beyond ASCII; Windows-1251
    // assigns no character to 0x98.
    const char alphabet[] = "()\" \r\n0.-9aZ\\\xff\x98";
    for (int i = 0; i < 300; ++i) {
        QByteArray damaged = canvas;
        // Each damaged copy gets from 1 to 8 writes; two of them may hit the same byte.
        for (int k = 0; k < 1 + i % 8; ++k) {
            damaged[static_cast<int>(random() % damaged.size())] =
                alphabet[random() % (sizeof alphabet - 1)];
        }
        inputs.push_back(damaged);
    }
    // Very deep nesting, first never closed and then balanced inside a sheet. A reader that called
    // itself for each list could use up the stack here.
    inputs.push_back("ACCEL_ASCII \"x\"" + QByteArray(200000, '('));
    inputs.push_back("ACCEL_ASCII \"x\" (asciiHeader) (schematicDesign \"D\" (sheet \"S\" " +
                     QByteArray(100000, '(') + QByteArray(100000, ')') + "))");
    int read = 0;
    for (const QByteArray& input : inputs) {
        pcad::Schematic s;
        QString error;
        // There are only two outcomes. A file that is read must give a page complete to its last
        // tag; a refused one must give a reason and leave no sheets behind that a caller could
        // take for a result.
        if (pcad::readSchematic(input, s, error)) {
            ++read;
            EXPECT_TRUE(render::writeHtmlPreview(s, QStringLiteral("x")).endsWith("</html>\n"));
        } else {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(s.sheets.empty());
        }
    }
    // Guards the test itself: if every input were refused, no page would have been written and the
    // loop would have shown little.
    EXPECT_GT(read, 0);
}

TEST(Preview, ShowsFieldsWithTheValuesOfTheSheetsFieldSetAndTheFilesSheetCount) {
    // Three sheets; the second names another field set; field names match without regard
    // to case, as P-CAD reads them.
    const QByteArray file = cp1251(QString::fromUtf8(
        "ACCEL_ASCII \"t.sch\"\r\n(asciiHeader (fileUnits mm))\r\n"
        "(library \"L\" (textStyleDef \"S\" (font (fontHeight 3.5))))\r\n"
        "(schematicDesign \"D\"\r\n"
        " (schDesignHeader (designInfo\r\n"
        "  (fieldSet \"(Default)\" (fieldDef \"Title\" \"Модуль \\\"А\\\"\") (fieldDef \"Лит.\" "
        "\"О1\"))\r\n"
        "  (fieldSet \"Other\" (fieldDef \"Title\" \"Другой\"))))\r\n"
        " (sheet \"Sheet1\" (sheetNum 1) (fieldSetRef \"(Default)\")\r\n"
        "  (field \"Title\" (pt 120 37.5) (justify Center) (textStyleRef \"S\"))\r\n"
        "  (field \"лит.\" (pt 157.5 37.5))\r\n"
        "  (field \"Sheet Number\" (pt 199 7))\r\n"
        "  (field \"Number Of Sheets\" (pt 187.5 37.5))\r\n"
        "  (field \"Drawn By\" (pt 38 27.5))\r\n"
        "  (field (pt 1 1)))\r\n"
        " (sheet \"Second\" (sheetNum 2) (fieldSetRef \"Other\")\r\n"
        "  (field \"Title\" (pt 10 10)) (field \"Sheet Name\" (pt 20 20)))\r\n"
        " (sheet \"Sheet3\" (sheetNum 3)\r\n"
        "  (field \"Sheet Number\" (pt 199 7))))\r\n"));
    pcad::Schematic s;
    QString error;
    ASSERT_TRUE(pcad::readSchematic(file, s, error)) << error.toStdString();
    ASSERT_EQ(s.sheets.size(), 3u);
    // Writes each text as "field=value", so one comparison covers which fields are shown, in what
    // order and with which values.
    const auto fields = [](const pcad::Sheet& sheet) {
        QStringList shown;
        for (const pcad::Text& text : sheet.texts)
            shown << text.field + QStringLiteral("=") + text.text;
        return shown;
    };
    // "Sheet Number" and "Number Of Sheets" have no definition in the set; their values come from
    // the sheet and from the count of sheets in the file. "Drawn By" has none either and is kept
    // with an empty value. The field name appears as the sheet writes it, so "лит." finds "Лит."
    // but stays in lower case. The last record has no name and is left out.
    EXPECT_EQ(fields(s.sheets[0]),
              (QStringList{QString::fromUtf8("Title=Модуль \"А\""), QString::fromUtf8("лит.=О1"),
                           QStringLiteral("Sheet Number=1"), QStringLiteral("Number Of Sheets=3"),
                           QStringLiteral("Drawn By=")}));
    // The title comes from the set "Other", although the default set has one too.
    EXPECT_EQ(fields(s.sheets[1]), (QStringList{QString::fromUtf8("Title=Другой"),
                                                QStringLiteral("Sheet Name=Second")}));
    // A sheet without fieldSetRef shows the "(Default)" set.
    EXPECT_EQ(fields(s.sheets[2]), QStringList{QStringLiteral("Sheet Number=3")});
    // The one warning is for the field without a name. A field without a value, such as "Drawn
    // By", gives none.
    EXPECT_EQ(s.warnings.size(), 1) << s.warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(s.sheets[0].texts[0].justify, QStringLiteral("Center"));
    // The height is not in the field record; it is found through the style reference in the
    // library at the top of the file.
    EXPECT_DOUBLE_EQ(s.sheets[0].texts[0].height, 3.5);
    const QString html = QString::fromUtf8(render::writeHtmlPreview(s, QStringLiteral("t.sch")));
    // Inside an element's text HTML allows a double quote both escaped and plain, so either form
    // passes.
    EXPECT_TRUE(html.contains(QString::fromUtf8(">Модуль &quot;А&quot;</text>")) ||
                html.contains(QString::fromUtf8(">Модуль \"А\"</text>")))
        << html.toStdString();
}

TEST(Preview, CarriesTheDrawingFontAsThePdfDrawsTheTexts) {
    // The page draws its texts with its own copy of osifont as the PDF draws them, the letters
    // the program draws itself in its style among them, whatever fonts the browser has.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString sheet = dir.filePath(QStringLiteral("words.sch"));
    const QString page = dir.filePath(QStringLiteral("words.html"));
    writeFile(sheet, ownLetterSheet());
    const ToolRun run = runTool(previewTool(), {sheet, QStringLiteral("-o"), page});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QString html = QString::fromUtf8(readFile(page));
    // Captures the font's base64 data. The pattern fixes the whole rule, so a change to the family
    // name, the media type or the spacing in the page needs the same change here.
    static const QRegularExpression face(QStringLiteral(
        "@font-face \\{ font-family: 'bom2eskd-lettering'; src: "
        "url\\(data:font/ttf;base64,([A-Za-z0-9+/=]+)\\) format\\('truetype'\\); \\}"));
    const QRegularExpressionMatch carried = face.match(html);
    ASSERT_TRUE(carried.hasMatch());
    EXPECT_TRUE(html.contains(QStringLiteral("font-family=\"'bom2eskd-lettering', osifont, ")));

    // The font is taken back out of the page and parsed, so the checks below see what a browser
    // would get and not what the program holds in memory.
    const render::TrueTypeFont font =
        fontOfFile(QByteArray::fromBase64(carried.captured(1).toLatin1()));
    ASSERT_TRUE(font.isValid());
    for (const QString& line : ownLetterWords()) {
        // Glyph 0 is the one TrueType fonts show for a missing character, so any other number
        // means that the font has a glyph for this one.
        for (const QChar c : line)
            EXPECT_NE(font.glyphOf(c.unicode()), 0u) << QString(c).toStdString();
    }
    // The comparison asks for a letter's box by its UTF-8 text. The first UTF-16 unit is looked
    // up, which is enough for letters of one unit such as Cyrillic ones.
    expectOwnLettersStandBesideTheirNeighbours([&](const char* letter) {
        return glyphBox(font, font.glyphOf(QString::fromUtf8(letter).at(0).unicode()));
    });
    // Only the characters of the texts (and the blank): a subset.
    EXPECT_EQ(font.glyphOf('Q'), 0u);
}
