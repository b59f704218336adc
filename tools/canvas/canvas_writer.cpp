#include "canvas_writer.h"

#include "pcad/strings.h"

#include <QTextCodec>

#include <cmath>

using namespace bom2eskd;

namespace canvasgen {

QString formatDimension(double value) {
    if (std::fabs(value) < 0.0005) {
        value = 0;  // no "-0.0"
    }
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0"))) {
        text.chop(1);
    }
    return text;
}

namespace {

QString point(double x, double y) {
    return QStringLiteral("(pt %1 %2)").arg(formatDimension(x), formatDimension(y));
}

/// Appends lines; `end` is what every line ends with.
class Lines {
  public:
    Lines& operator<<(const QString& line) {
        text_ += line;
        text_ += QLatin1String("\r\n");
        return *this;
    }
    const QString& text() const { return text_; }

  private:
    QString text_;
};

/// A string of the forms, as the documents write theirs.
QString str(const QString& text) {
    return pcad::quotedString(text);
}

/// The TrueType font of a style: its face at the stroke font's height and stroke width, for
/// Cyrillic (Windows charset 204). The other entries are the Windows LOGFONT values that font
/// enumeration and the font dialog give a normal upright TrueType face; variable-pitch
/// sans-serif also steers Windows to a like substitute when the face is missing.
void writeTrueTypeFont(Lines& out, const TextStyle& style, const QString& face) {
    out << QStringLiteral("    (font") << QStringLiteral("      (fontType TrueType)")
        << QStringLiteral("      (fontFamily SanSerif)")
        << QStringLiteral("      (fontFace %1)").arg(str(face))
        << QStringLiteral("      (fontHeight %1)").arg(formatDimension(style.height))
        << QStringLiteral("      (strokeWidth %1)").arg(formatDimension(style.strokeWidth))
        << QStringLiteral("      (fontWeight 400)")         // FW_NORMAL
        << QStringLiteral("      (fontItalic False)")       // upright
        << QStringLiteral("      (fontCharSet 204)")        // RUSSIAN_CHARSET
        << QStringLiteral("      (fontOutPrecision 3)")     // OUT_STROKE_PRECIS
        << QStringLiteral("      (fontClipPrecision 2)")    // CLIP_STROKE_PRECIS
        << QStringLiteral("      (fontQuality 1)")          // DRAFT_QUALITY
        << QStringLiteral("      (fontPitchAndFamily 34)")  // VARIABLE_PITCH | FF_SWISS
        << QStringLiteral("    )");
}

void writeStyle(Lines& out, const TextStyle& style, const QString& trueTypeFace) {
    out << QStringLiteral("  (textStyleDef %1").arg(str(style.name)) << QStringLiteral("    (font")
        << QStringLiteral("      (fontType Stroke)") << QStringLiteral("      (fontFamily Modern)")
        << QStringLiteral("      (fontFace %1)").arg(str(QStringLiteral("Quality")))
        << QStringLiteral("      (fontHeight %1)").arg(formatDimension(style.height))
        << QStringLiteral("      (strokeWidth %1)").arg(formatDimension(style.strokeWidth))
        << QStringLiteral("    )");
    // With a TrueType font, P-CAD shows it instead of the stroke font (Cyrillic needs it).
    const bool trueType = !trueTypeFace.isEmpty();
    if (trueType) {
        writeTrueTypeFont(out, style, trueTypeFace);
    }
    const QLatin1String flag(trueType ? "True" : "False");
    out << QStringLiteral("    (textStyleAllowTType %1)").arg(flag)
        << QStringLiteral("    (textStyleDisplayTType %1)").arg(flag) << QStringLiteral("  )");
}

void writeSheet(Lines& out, const SheetForm& sheet, int number) {
    // The sheet's opening line stands alone: documents copy the last sheet of a canvas from
    // this line to its closing parenthesis to make further sheets.
    out << QStringLiteral("  (sheet %1").arg(str(QStringLiteral("Sheet%1").arg(number)))
        << QStringLiteral("    (sheetNum %1)").arg(number)
        << QStringLiteral("    (fieldSetRef %1)").arg(str(QStringLiteral("(Default)")));
    for (const FormLine& line : sheet.lines) {
        out << QStringLiteral("    (line %1 %2 (width %3))")
                   .arg(point(line.x1, line.y1), point(line.x2, line.y2),
                        formatDimension(line.width));
    }
    for (const FormText& text : sheet.texts) {
        if (text.field) {
            continue;
        }
        QString record = QStringLiteral("    (text %1 %2 (textStyleRef %3)")
                             .arg(point(text.x, text.y), str(text.text), str(text.style));
        if (text.rotation != 0) {
            record += QStringLiteral(" (rotation %1)").arg(formatDimension(text.rotation));
        }
        if (!text.justify.isEmpty()) {
            record += QStringLiteral(" (justify %1)").arg(text.justify);
        }
        out << record + QLatin1Char(')');
    }
    // Fields after the texts, in the form third-party readers know: name, point,
    // justification, style.
    for (const FormText& field : sheet.texts) {
        if (!field.field) {
            continue;
        }
        QString record =
            QStringLiteral("    (field %1 %2").arg(str(field.text), point(field.x, field.y));
        if (!field.justify.isEmpty()) {
            record += QStringLiteral(" (justify %1)").arg(field.justify);
        }
        out << record + QStringLiteral(" (textStyleRef %1))").arg(str(field.style));
    }
    out << QStringLiteral("    (drawBorder False)") << QStringLiteral("    (EntireDesign False)")
        << QStringLiteral("    (isRotated False)")
        << QStringLiteral("    (pageSize %1)").arg(sheet.pageSize)
        << QStringLiteral("    (scaleFactor 1.0)") << QStringLiteral("    (offset 0.0 0.0)")
        << QStringLiteral("    (PrintRegion")
        << QStringLiteral("      %1 %2").arg(point(0, 0), point(sheet.width, sheet.height))
        << QStringLiteral("    )") << QStringLiteral("    (sheetOrderNum %1)").arg(number)
        << QStringLiteral("  )");
}

}  // namespace

QByteArray writeCanvas(const FormDescription& description, const CanvasForm& canvas) {
    Lines out;
    // The file name on the first line is the one string P-CAD writes raw.
    out << QStringLiteral("ACCEL_ASCII \"%1\"").arg(canvas.fileName) << QString()
        << QStringLiteral("(asciiHeader") << QStringLiteral("  (asciiVersion 3 0)")
        << QStringLiteral("  (timeStamp %1)").arg(canvas.timeStamp)
        << QStringLiteral("  (program %1 %2)")
               .arg(str(QStringLiteral("P-CAD 2006 Schematic")), str(QStringLiteral("19.02")))
        << QStringLiteral("  (copyright %1)")
               .arg(str(QStringLiteral("Copyright \u00A9 1991-2006 Altium Limited")))
        << QStringLiteral("  (fileAuthor %1)").arg(str(QString()))
        << QStringLiteral("  (headerString %1)").arg(str(QString()))
        << QStringLiteral("  (fileUnits mm)")
        << QStringLiteral("  (guidString %1)").arg(str(canvas.guid)) << QStringLiteral(")")
        << QString() << QStringLiteral("(library %1").arg(str(QStringLiteral("Library_1")));
    for (const TextStyle& style : description.styles) {
        writeStyle(out, style, description.trueTypeFace);
    }
    out << QStringLiteral(")") << QString()
        << QStringLiteral("(netlist %1").arg(str(QStringLiteral("Netlist_1")))
        << QStringLiteral(")") << QString()
        << QStringLiteral("(schematicDesign %1").arg(str(QStringLiteral("SchematicDesign_1")))
        << QStringLiteral("  (schDesignHeader")
        << QStringLiteral("    (workspaceSize %1 %2)")
               .arg(formatDimension(canvas.workspaceWidth), formatDimension(canvas.workspaceHeight))
        << QStringLiteral("    (gridDfns")
        << QStringLiteral("      (grid %1)").arg(str(QStringLiteral("1.0")))
        << QStringLiteral("    )") << QStringLiteral("    (designInfo")
        << QStringLiteral("      (fieldSet %1").arg(str(QStringLiteral("(Default)")));
    for (const QString& field : description.fieldDefs) {
        out << QStringLiteral("        (fieldDef %1 %2)").arg(str(field), str(QString()));
    }
    out << QStringLiteral("      )") << QStringLiteral("    )")
        << QStringLiteral("    (refPointSize 2.54)") << QStringLiteral("    (infoPointSize 2.54)")
        << QStringLiteral("    (junctionSize 1.0)")
        << QStringLiteral("    (refPointSizePrint 2.54)")
        << QStringLiteral("    (infoPointSizePrint 2.54)")
        << QStringLiteral("    (junctionSizePrint 1.0)") << QStringLiteral("  )");
    int number = 1;
    for (const SheetForm& sheet : canvas.sheets) {
        writeSheet(out, sheet, number++);
    }
    out << QStringLiteral(")");
    QTextCodec* codec = QTextCodec::codecForName("Windows-1251");
    return codec ? codec->fromUnicode(out.text()) : QByteArray();
}

}  // namespace canvasgen
