#pragma once

#include <QString>
#include <QStringList>

#include <vector>

/// The drawing forms of the canvases as the canvas generator reads them from the form
/// description files (see tools/forms/common.txt for the language).
namespace canvasgen {

/// A text style of the canvas library: a stroke font of the given height (and, when the
/// description names a TrueType face, that face of the same height shown instead).
struct TextStyle {
    QString name;
    double height = 0;
    double strokeWidth = 0;
};

/// A line record, in millimetres of the sheet.
struct FormLine {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0;
};

/// A text record; `justify` is a P-CAD justification word, empty for the lower-left default.
struct FormText {
    double x = 0, y = 0;
    QString style;
    QString text;
    QString justify;
    double rotation = 0;
    /// A P-CAD `field` record: `text` is the name of the field whose value it shows.
    bool field = false;
};

/// One sheet of a canvas: its paper and everything drawn on it, in drawing order.
struct SheetForm {
    QString pageSize;
    double width = 0, height = 0;
    std::vector<FormLine> lines;
    std::vector<FormText> texts;
};

/// One canvas file.
struct CanvasForm {
    QString fileName;
    double workspaceWidth = 0, workspaceHeight = 0;
    QString guid;
    QString timeStamp;
    std::vector<SheetForm> sheets;
};

/// Everything the description files define.
struct FormDescription {
    std::vector<TextStyle> styles;
    /// The TrueType face (Windows name) every style shows in place of its stroke font;
    /// empty: the styles are stroke fonts only.
    QString trueTypeFace;
    /// The fields of every canvas's "(Default)" field set, in order: each gets an empty
    /// `fieldDef` that documents fill in.
    QStringList fieldDefs;
    std::vector<CanvasForm> canvases;
};

/// One description file: its name (for messages) and its text.
struct DescriptionSource {
    QString name;
    QString text;
};

/// Reads the description files, in the given order, into `description`. False with a
/// message naming file and line when a file is not well formed.
bool parseFormDescription(const std::vector<DescriptionSource>& sources,
                          FormDescription& description, QString& error);

}  // namespace canvasgen
