#pragma once

namespace bom2eskd {

namespace sheets {

/// The rows of a document's sheets, in millimetres of the drawing form (origin bottom left,
/// y upwards; rows go down the sheet).
struct SheetRows {
    /// y of the first row of every sheet.
    int firstRowY;
    /// Distance between rows.
    int rowPitch;
    /// Rows on sheet 1, and on sheets 2 and later.
    int rowsFirstSheet;
    int rowsNextSheets;
    /// Free rows a new group (or entry) needs on the sheet, or it starts the next sheet.
    int rowsForNewGroup;

    constexpr int rows(int sheetNumber) const {
        return sheetNumber == 1 ? rowsFirstSheet : rowsNextSheets;
    }
    /// The lowest y the next free row may have after an entry on the sheet.
    constexpr int lowestY(int sheetNumber) const {
        return firstRowY - rows(sheetNumber) * rowPitch;
    }
    /// The lowest y at which a new group may begin on the sheet.
    constexpr int newGroupLimitY(int sheetNumber) const {
        return firstRowY - (rows(sheetNumber) - rowsForNewGroup) * rowPitch;
    }
};

/// Where the title blocks of a document's sheets take its texts. Later sheets (form 2a): the
/// designation (large letters, lower left at the point) and the sheet number. Sheet 1 (form
/// 2, whose designation is the canvas's "Drawing Number" field): the sheet number (graph 7,
/// centred, left empty on a document of one sheet) and graph 1, the product's name over the
/// document's kind, centred in its cell.
struct TitleBlockPlaces {
    int xDesignation;
    int yDesignation;
    int xSheetNumber;
    int ySheetNumber;
    /// Centre of graph 7 on sheet 1.
    double xFirstSheetNumber;
    double yFirstSheetNumber;
    /// Graph 1 on sheet 1: its left and right lines and the centre of its height.
    double graph1Left;
    double graph1Right;
    double graph1Middle;
};

/// A heading with its underline, as an offset from the column it belongs to: the text at
/// `indent`, underlined just below its row from its first to its last letter.
struct Heading {
    /// Null: no heading.
    const char* text;
    int indent;
};

/// Which canvas a document is made from, what its file is called and how its run-log lines
/// read.
struct DocumentForm {
    /// The canvas file in the canvas folder ("per_canvas.sch").
    const char* canvasName;
    /// The document's code ("ПЭ3", "ВП"; "" for the specification): its designation is its
    /// block's decimal number followed by the code, its file that designation and ".sch".
    const char* code;
    /// The document's kind as graph 1 of its title block names it below the product's name
    /// ("Перечень элементов"; "" for none).
    const char* kind;
    /// The title line of the document's run-log section, between its banners.
    const char* logTitle;
    /// How the run-log line for a document that cannot be created ends, after the path in
    /// quotes (" файл;").
    const char* cannotCreateEnding;
    /// The document's name, after its designation in the PDF's title ("Перечень элементов").
    const char* title;
};

/// The layout of a document, the same shape for every document: its form, its rows, its
/// title-block places and the columns of its table (a struct of x values of its own).
template <class Columns>
struct DocumentLayout {
    DocumentForm form;
    SheetRows rows;
    TitleBlockPlaces titleBlock;
    Columns columns;
};

}  // namespace sheets

}  // namespace bom2eskd
