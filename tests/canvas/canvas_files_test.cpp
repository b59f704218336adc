// The committed canvases: generated from the form descriptions, and P-CAD ASCII files that
// documents can be made from (one marker line per sheet, a last sheet that copies whole).

#include "pcad/schematic_reader.h"
#include "test_support.h"
#include "tool_runs.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace bom2eskd;

using namespace canvastest;

namespace {

// Lines of a file without their line ends. The final line end leaves an empty last piece, which is
// dropped: "a\r\nb\r\n" gives "a" and "b", and an empty file gives no lines. A bare LF is accepted
// here too, so line ends have to be checked on the raw bytes.
QList<QByteArray> crlfLines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (QByteArray& line : lines) {
        line.chop(line.endsWith('\r') ? 1 : 0);
    }
    return lines;
}

/// Change of the parenthesis depth over a line, outside "double-quoted" strings (in which a
/// backslash escapes the next character).
int depthChange(const QByteArray& line, bool* unclosedString = nullptr) {
    int depth = 0;
    // Each call starts outside a string, so a string may not run on into the next line;
    // unclosedString tells the caller when one does. For (text (pt 1 2) "a)" the result is 1: two
    // openings, one closing, and the quoted parenthesis left out.
    bool inString = false;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inString && c == '\\') {
            // Skips the escaped character, so in "a\"b" the middle quote does not end the string,
            // and in "C:\\" the second backslash does not escape the closing quote.
            ++i;
        } else if (c == '"') {
            inString = !inString;
        } else if (!inString && c == '(') {
            ++depth;
        } else if (!inString && c == ')') {
            --depth;
        }
    }
    if (unclosedString) {
        *unclosedString = inString;
    }
    return depth;
}

/// The lines a document copies to make a further sheet: from the nearest line at or above
/// the last marker line that holds "(sheet" and a blank or TAB, to the line where the
/// parentheses opened there balance again. Empty when there is no such range.
QList<QByteArray> lastSheetForm(const QList<QByteArray>& lines) {
    int marker = -1;
    // Runs to the end without a break, so the last marker line wins; -1 remains when there is
    // none.
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains("fieldSetRef")) {
            marker = i;
        }
    }
    // The blank or TAB is what keeps "(sheetNum 2)", which lies between the marker and the sheet's
    // opening line, from being taken for the start.
    static const QRegularExpression sheetStart(QStringLiteral("\\(sheet[ \\t]"));
    int start = marker;
    while (start >= 0 && !sheetStart.match(QString::fromLatin1(lines[start])).hasMatch()) {
        --start;
    }
    if (marker < 0 || start < 0) {
        return {};
    }
    int depth = 0;
    for (int i = start; i < lines.size(); ++i) {
        // The opening line brings the depth to 1, balanced lines such as "(sheetNum 2)" leave it
        // unchanged, and the sheet's closing parenthesis takes it back to 0. That closing line
        // belongs to the range, hence the + 1 in the length.
        depth += depthChange(lines[i]);
        if (depth <= 0) {
            return lines.mid(start, i - start + 1);
        }
    }
    // The lines ended before the sheet was closed.
    return {};
}

}  // namespace

TEST(CanvasFiles, CommittedCanvasesAreTheGeneratorsOutput) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const ToolRun run = runTool(canvasTool(), {formsDir(), out.path()});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    // Comparing the whole name list catches a canvas the generator no longer makes as well as one
    // that was never committed; the loop below looks only at the known names.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), canvasNames());
    for (const QString& name : canvasNames()) {
        // Compared inside EXPECT_TRUE so that a difference prints the advice below and not two
        // whole files.
        EXPECT_TRUE(readFile(out.filePath(name)) == readFile(canvasPath(name)))
            << name.toStdString()
            << " differs from the form descriptions: run `cmake --build BUILD --target canvases`"
               " and commit canvas/";
    }
}

TEST(CanvasFiles, GeneratorRejectsABrokenDescription) {
    QTemporaryDir forms;
    QTemporaryDir out;
    ASSERT_TRUE(forms.isValid() && out.isValid());
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"piece a\n  line main 0 0 1 1\nend\n", "a.txt:2: "},  // weight "main" unknown
        {"canvas x.sch\n  sheet Size_A4 210 297\n    use nothing\n  end\nend\n", "a.txt:3: "},
        {"style S 2.5 0.25\npiece a\n  text 1 2 T \"x\"\nend\n", "a.txt:3: "},
        {"piece a\n  hline 0.5 10 20\nend\n", "a.txt:2: "},
        {"piece a\n  rect 0.5 0 0 1 1\n", "a.txt:1: "},
        {"piece a\nend\npiece b\n  text 1 2 \"(Default)\" \"open\nend\n", "a.txt:4: "},
        {"truetype A\ntruetype B\n", "a.txt:2: "},
        {"style S 2.5 0.25\ntruetype\n", "a.txt:2: "},
    };
    for (const auto& c : cases) {
        // Every case overwrites the same a.txt, so the broken text is the only description in the
        // folder.
        writeFile(forms.filePath(QStringLiteral("a.txt")), c.text);
        const ToolRun run = runTool(canvasTool(), {forms.path(), out.path()});
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1) << c.text;
        EXPECT_TRUE(run.err.contains(c.message)) << c.text << " gave: " << run.err.constData();
    }
    // The output folder is shared by all the cases, so this one check covers every run, including
    // the one that fails after it has already begun canvas x.sch.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

TEST(CanvasFiles, GeneratorWritesStringsAsDocumentsDo) {
    QTemporaryDir forms;
    QTemporaryDir out;
    ASSERT_TRUE(forms.isValid() && out.isValid());
    // In the description itself the first text reads "C:\P-CAD\": a backslash is an ordinary
    // character there, and the last quote closes the string. The second text, a"b, has no
    // surrounding quotes and keeps its inner one.
    writeFile(forms.filePath(QStringLiteral("a.txt")),
              "style S 2.5 0.25\n"
              "canvas x.sch\n  sheet Size_A4 210 297\n"
              "    text 1 2 S \"C:\\P-CAD\\\"\n    text 1 3 S a\"b\n  end\nend\n");
    const ToolRun run = runTool(canvasTool(), {forms.path(), out.path()});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray bytes = readFile(out.filePath(QStringLiteral("x.sch")));
    // In the output each backslash is doubled and the inner quote is escaped. Otherwise the last
    // backslash of the path would escape the closing quote, and the string would run on. Whole
    // coordinates gain a decimal: 1 becomes 1.0.
    EXPECT_TRUE(bytes.contains("(text (pt 1.0 2.0) \"C:\\\\P-CAD\\\\\" (textStyleRef \"S\"))\r\n"));
    EXPECT_TRUE(bytes.contains("(text (pt 1.0 3.0) \"a\\\"b\" (textStyleRef \"S\"))\r\n"));
    // Without a TrueType face a style is its stroke font alone.
    EXPECT_TRUE(
        bytes.contains("    (textStyleAllowTType False)\r\n"
                       "    (textStyleDisplayTType False)\r\n"));
    EXPECT_FALSE(bytes.contains("TrueType"));
}

TEST(CanvasFiles, EveryStyleShowsACyrillicTrueTypeFontBesideItsStrokeFont) {
    // Heights and stroke widths of the stroke fonts, taken over by the TrueType fonts.
    const struct {
        const char* name;
        const char* height;
        const char* strokeWidth;
    } styles[] = {
        {"(Default)", "2.5", "0.25"}, {"GostB-12", "3.5", "0.35"}, {"GostB-18", "5.0", "0.5"}};
    for (const QString& name : canvasNames()) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = readFile(canvasPath(name));
        // Together with the three definitions looked for below, this count rules out a further
        // style that nobody checks.
        EXPECT_EQ(bytes.count("(textStyleDef "), 3);
        for (const auto& style : styles) {
            SCOPED_TRACE(style.name);
            // Used in both font blocks of the definition, so the stroke and TrueType fonts must
            // agree: GostB-12 needs height 3.5 and stroke width 0.35 in each.
            const QByteArray font = QByteArray("      (fontHeight ") + style.height + ")\r\n" +
                                    "      (strokeWidth " + style.strokeWidth + ")\r\n";
            // Searched for as one continuous block, so the order of the entries, their indentation
            // and the CR LF line ends all count, and nothing may stand in between.
            const QByteArray definition = QByteArray("  (textStyleDef \"") + style.name + "\"\r\n" +
                                          "    (font\r\n"
                                          "      (fontType Stroke)\r\n"
                                          "      (fontFamily Modern)\r\n"
                                          "      (fontFace \"Quality\")\r\n" +
                                          font +
                                          "    )\r\n"
                                          "    (font\r\n"
                                          "      (fontType TrueType)\r\n"
                                          "      (fontFamily SanSerif)\r\n"
                                          "      (fontFace \"ISOCPEUR\")\r\n" +
                                          font +
                                          "      (fontWeight 400)\r\n"
                                          "      (fontItalic False)\r\n"
                                          "      (fontCharSet 204)\r\n"
                                          "      (fontOutPrecision 3)\r\n"
                                          "      (fontClipPrecision 2)\r\n"
                                          "      (fontQuality 1)\r\n"
                                          "      (fontPitchAndFamily 34)\r\n"
                                          "    )\r\n"
                                          "    (textStyleAllowTType True)\r\n"
                                          "    (textStyleDisplayTType True)\r\n"
                                          "  )\r\n";
            EXPECT_TRUE(bytes.contains(definition)) << definition.constData();
        }
        // The preview reads the styles without a warning, at the same heights.
        pcad::Schematic schematic;
        QString error;
        ASSERT_TRUE(pcad::readSchematic(bytes, schematic, error)) << error.toStdString();
        EXPECT_TRUE(schematic.warnings.isEmpty());
        // Asserted, because the loop below indexes three styles.
        ASSERT_EQ(schematic.styles.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            // Matched by position: the table above has to list the styles in the order in which
            // the canvases define them.
            EXPECT_EQ(schematic.styles[i].name, QLatin1String(styles[i].name));
            // Exact comparison is sound here, as 2.5, 3.5 and 5.0 have exact binary values.
            EXPECT_EQ(schematic.styles[i].height, QByteArray(styles[i].height).toDouble());
        }
    }
}

TEST(CanvasFiles, EachCanvasIsAPcadSchematicWithTwoMarkedSheets) {
    const struct {
        const char* name;
        const char* workspace;
        const char* pageSize;
    } cases[] = {
        {"per_canvas.sch", "(workspaceSize 210.0 297.0)", "(pageSize Size_A4)"},
        {"sp_canvas.sch", "(workspaceSize 210.0 297.0)", "(pageSize Size_A4)"},
        {"vp_canvas.sch", "(workspaceSize 420.0 297.0)", "(pageSize Size_A3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = readFile(canvasPath(QLatin1String(c.name)));
        // An empty file would pass the two line-end counts that follow, with 0 against 0.
        ASSERT_FALSE(bytes.isEmpty());
        // Windows-1251 text with CR LF line ends only.
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        // The two counts work as a pair: the first finds an LF without a CR before it, this one a
        // CR without an LF after it.
        EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Decoding and encoding again must return the same bytes, so nothing in the file gets lost
        // when it is handled as text.
        EXPECT_EQ(cp1251(fromCp1251(bytes)), bytes);
        // The header carries the file's own name, so renaming a canvas means generating it again.
        EXPECT_TRUE(bytes.startsWith(QByteArray("ACCEL_ASCII \"") + c.name + "\"\r\n"));

        const QList<QByteArray> lines = crlfLines(bytes);
        int depth = 0;
        for (const QByteArray& line : lines) {
            bool unclosedString = false;
            // The depth runs on from line to line: it may not fall below 0 after any of them, and
            // it must be back at 0 after the last.
            depth += depthChange(line, &unclosedString);
            EXPECT_FALSE(unclosedString) << line.constData();
            EXPECT_GE(depth, 0) << line.constData();
        }
        EXPECT_EQ(depth, 0);

        for (const char* entry :
             {"(asciiVersion 3 0)", "(fileUnits mm)", "(asciiHeader", "(textStyleDef \"(Default)\"",
              "(textStyleDef \"GostB-12\"", "(textStyleDef \"GostB-18\"", "(schematicDesign ",
              c.workspace, "(netlist "}) {
            EXPECT_TRUE(bytes.contains(entry)) << entry;
        }
        // Every sheet: its own opening line, then its number, then the one marker line.
        QList<int> markers;
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].contains("fieldSetRef")) {
                markers.append(i);
            }
        }
        // Asserted, because markers[0] and markers[1] are read below; the check on m then protects
        // lines[m - 2] in the same way.
        ASSERT_EQ(markers.size(), 2);
        for (int k = 0; k < 2; ++k) {
            const int m = markers[k];
            ASSERT_GE(m, 2);
            // No closing parenthesis is expected on this line, since the sheet stays open around
            // its contents. For k = 0 it is (sheet "Sheet1".
            EXPECT_EQ(lines[m - 2].trimmed(), "(sheet \"Sheet" + QByteArray::number(k + 1) + '"');
            EXPECT_EQ(lines[m - 1].trimmed(), "(sheetNum " + QByteArray::number(k + 1) + ')');
            EXPECT_EQ(lines[m].trimmed(), "(fieldSetRef \"(Default)\")");
        }
        EXPECT_EQ(bytes.count(c.pageSize), 2);
        // Every style a text names is defined.
        static const QRegularExpression styleRef(QStringLiteral("textStyleRef \"([^\"]*)\""));
        auto refs = styleRef.globalMatch(fromCp1251(bytes));
        while (refs.hasNext()) {
            const QString style = refs.next().captured(1);
            // The name was matched in decoded text and is encoded again to be searched for in the
            // raw bytes. The closing quote makes the whole name count, so a style that merely
            // begins with it does not satisfy the check.
            EXPECT_TRUE(bytes.contains("(textStyleDef \"" + cp1251(style) + '"'))
                << style.toStdString();
        }
    }
}

TEST(CanvasFiles, LastSheetCopiesAsAWholeSheetAndTakesInsertedRecords) {
    for (const QString& name : canvasNames()) {
        SCOPED_TRACE(name.toStdString());
        const QList<QByteArray> lines = crlfLines(readFile(canvasPath(name)));
        const QList<QByteArray> form = lastSheetForm(lines);
        // Four lines are the least a sheet can have: its opening, its number, the marker and the
        // closing parenthesis. The assertion also covers the access to form[1] and form[2].
        ASSERT_GE(form.size(), 4);
        EXPECT_EQ(form.first().trimmed(), "(sheet \"Sheet2\"");
        EXPECT_EQ(form.last().trimmed(), ")");
        EXPECT_EQ(form[1].trimmed(), "(sheetNum 2)");
        EXPECT_TRUE(form[2].contains("fieldSetRef"));

        // A document of three sheets: the canvas, a copy of its last sheet after it, and a
        // block of records after each marker line.
        const auto textRecord = [](int sheet) {
            // Encoded in Windows-1251 because the document is put together from the canvas's raw
            // bytes.
            return cp1251(QStringLiteral("(text (pt 52 270) \"Лист %1\" (textStyleRef "
                                         "\"GostB-12\"))")
                              .arg(sheet));
        };
        QList<QByteArray> document;
        const int formEnd = static_cast<int>(lines.indexOf(form.first()) + form.size());
        int sheet = 0;
        for (int i = 0; i < lines.size(); ++i) {
            if (i == formEnd) {
                // Taken by value, because replace() changes the line in place and the form itself
                // must stay as it was. The copy gets its own name and number: "Sheet2" becomes
                // "Sheet3" and "(sheetNum 2)" becomes "(sheetNum 3)".
                for (QByteArray line : form) {
                    document.append(line.replace("Sheet2", "Sheet3").replace("Num 2)", "Num 3)"));
                    if (line.contains("fieldSetRef")) {
                        document.append(textRecord(3));
                    }
                }
            }
            document.append(lines[i]);
            if (lines[i].contains("fieldSetRef")) {
                // Counts only the canvas's own markers, giving 1 and 2; the copy's record is
                // numbered 3 directly.
                document.append(textRecord(++sheet));
                // Only the canvas's own two sheets get this extra line; the copy gets just the
                // text, which the expected counts below rely on.
                document.append("(line (pt 50 269.7) (pt 77 269.7) )");
            }
        }
        pcad::Schematic canvas;
        pcad::Schematic schematic;
        QString error;
        // The untouched canvas is read as well, to supply the line counts the document is measured
        // against.
        ASSERT_TRUE(pcad::readSchematic(readFile(canvasPath(name)), canvas, error));
        ASSERT_TRUE(pcad::readSchematic(document.join("\r\n"), schematic, error))
            << error.toStdString();
        ASSERT_EQ(canvas.sheets.size(), 2u);
        ASSERT_EQ(schematic.sheets.size(), 3u);
        EXPECT_TRUE(schematic.warnings.isEmpty());
        // If the canvas's second sheet has 30 lines, the document must show 31 on sheet 2 and 30
        // on sheet 3. Other numbers would mean that records ended up in the wrong sheet or that
        // the copy was cut short.
        const size_t canvasLines[3] = {canvas.sheets[0].lines.size() + 1,
                                       canvas.sheets[1].lines.size() + 1,
                                       canvas.sheets[1].lines.size()};
        for (int k = 0; k < 3; ++k) {
            const pcad::Sheet& s = schematic.sheets[k];
            EXPECT_EQ(s.number, k + 1);
            EXPECT_EQ(s.lines.size(), canvasLines[k]) << "sheet " << k + 1;
            int inserted = 0;
            for (const pcad::Text& text : s.texts) {
                // Only the text with this sheet's own number counts, so a record that landed in a
                // neighbouring sheet leaves 0 here.
                inserted += text.text == QStringLiteral("Лист %1").arg(k + 1) ? 1 : 0;
            }
            EXPECT_EQ(inserted, 1) << "sheet " << k + 1;
        }
    }
}
