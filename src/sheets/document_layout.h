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

/// Where the title block of a sheet takes the document's designation (large letters) and
/// the sheet number.
struct TitleBlockPlaces {
    int xDesignation;
    int yDesignation;
    int xSheetNumber;
    int ySheetNumber;
    /// Whether sheet 1 gets them too (else its canvas form carries its own title block).
    bool onFirstSheet;
};

/// A heading with its underline, as offsets from the column it belongs to: the text at
/// `indent`, the underline from `underlineFrom` to `underlineTo` just below the text's row.
struct Heading {
    /// Null: no heading.
    const char* text;
    int indent;
    int underlineFrom;
    int underlineTo;
};

/// Which canvas a document is made from, what its file is called and how its run-log lines
/// read.
struct DocumentForm {
    /// The canvas file in the canvas folder ("per_canvas.sch").
    const char* canvasName;
    /// What follows the designation in the document's file name ("ПЭ3.sch").
    const char* fileSuffix;
    /// The title line of the document's run-log section, between its banners.
    const char* logTitle;
    /// How the run-log line for a document that cannot be created ends.
    const char* cannotCreateEnding;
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
