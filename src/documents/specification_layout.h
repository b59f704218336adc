#pragma once

namespace bom2eskd {

/// The constant geometry of the specification's sheets, in millimetres of the drawing form
/// (origin bottom left, y upwards).
struct SpecificationLayout {
    /// Top of the writing area; the first row of every sheet is one row below it.
    static constexpr int topY = 270;
    /// Distance between rows; y decreases down the sheet.
    static constexpr int rowPitch = 8;
    /// Rows of a sheet.
    static constexpr int rowsPerSheet = 29;
    /// The lowest y at which a new entry may begin.
    static constexpr int entryStartLimit = topY - (rowsPerSheet - 2) * rowPitch;
    /// The lowest y that a note row may take.
    static constexpr int bottomY = 38;

    /// Format column ("*").
    static constexpr int xFormat = 23;
    /// Position column.
    static constexpr int xPosition = 35;
    /// Designation column (sheet 1 only).
    static constexpr int xDesignationColumn = 54;
    /// Name column: names, kind words, group headings, the fixed texts of sheet 1.
    static constexpr int xName = 113;
    /// Second row of a name.
    static constexpr int xExplanation = 114;
    /// Supply-document row of an entry.
    static constexpr int xSupplyDocument = 114;
    /// Quantity column.
    static constexpr int xQuantity = 175;
    /// Note column.
    static constexpr int xNote = 185;
    /// Section titles.
    static constexpr int xSectionTitle = 130;
    /// Place of the block's decimal number in the title block of sheets 2 and later.
    static constexpr int xDesignation = 117;
    static constexpr int yDesignation = 10;
    /// Place of the sheet number on sheets 2 and later.
    static constexpr int xSheetNumber = 199;
    static constexpr int ySheetNumber = 7;

    /// Rows to move down after an entry that wrote `noteRows` note rows, by whether its name
    /// has an explanation and whether its kind word took a row of its own (`extraRow` 0 or 1).
    static int rowsAfterEntry(int noteRows, bool hasExplanation, int extraRow);
};

}  // namespace bom2eskd
