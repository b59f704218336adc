#include "documents/specification_generator.h"

#include <algorithm>

#include <utility>

#include "base/run_log.h"
#include "documents/designator_kinds.h"
#include "documents/specification_grouping.h"

namespace bom2eskd {

namespace {

constexpr const sheets::DocumentLayout<SpecificationColumns>& L = kSpecificationLayout;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// The section titles, at the section-title column.
constexpr sheets::Heading kDocumentation = {"Документация", 0};
constexpr sheets::Heading kAssemblyUnits = {"Сборочные единицы", 0};
constexpr sheets::Heading kOtherItems = {"Прочие изделия", 0};
/// Where the section titles stand: in Наименование (x 110-173).
constexpr sheets::TextColumn kSectionTitles = {"Наименование", L.columns.sectionTitle,
                                               173 - sheets::kColumnClearance,
                                               sheets::BreakRule::Blanks};

/// One record of sheet 1: the rows to move down before it, its column and its text; or a
/// section title (then `text` is empty).
struct FirstSheetRecord {
    int rowsDown;
    int x;
    const char* text;
    const sheets::Heading* title;
};

const FirstSheetRecord kFirstSheet[] = {
    {0, L.columns.sectionTitle, "", &kDocumentation},
    {2, L.columns.format, "*", nullptr},
    {0, L.columns.name, "Сборочный чертёж", nullptr},
    {0, L.columns.note, "* ДЭ, А5", nullptr},
    {6, L.columns.format, "*", nullptr},
    {0, L.columns.designation, "?КОД ПЛАТЫ ПЕЧАТНОЙ?T7M", nullptr},
    {0, L.columns.name, "Плата печатная.", nullptr},
    {0, L.columns.note, "* ДЭ, А5", nullptr},
    {1, L.columns.name, "Данные фотошаблона, трафарета,", nullptr},
    {1, L.columns.name, "лудящей пасты", nullptr},
    {6, L.columns.sectionTitle, "", &kAssemblyUnits},
    {2, L.columns.format, "*", nullptr},
    {0, L.columns.designation, "?КОД ПЛАТЫ ПЕЧАТНОЙ?", nullptr},
    {0, L.columns.name, "Плата печатная", nullptr},
    {0, L.columns.quantity, "1", nullptr},
    {0, L.columns.note, "* ДЭ, А5", nullptr},
};

/// Rows after an entry: a fixed part and a part per kind-word row, by the number of note
/// rows (0, 1, 2, 3 or more) and by whether the name has an explanation.
struct RowAdvance {
    int rows;
    int perExtraRow;
};
const RowAdvance kRowAdvance[4][2] = {
    // without explanation, with explanation
    {{3, 0}, {4, 0}},   // no note row
    {{1, 1}, {2, 1}},   // one note row
    {{1, -1}, {1, 1}},  // two note rows
    {{1, 0}, {1, 0}},   // three or more
};

/// Rows to move down after an entry that wrote `noteRows` note rows, by whether its name has
/// an explanation and whether its kind word took a row of its own (`extraRow` 0 or 1).
int rowsAfterEntry(int noteRows, bool hasExplanation, int extraRow) {
    const RowAdvance& advance = kRowAdvance[std::min(std::max(noteRows, 0), 3)][hasExplanation];
    return advance.rows + advance.perExtraRow * extraRow;
}

/// The note-row text of designators: a run of three or more as a range, of two as a pair.
QString runText(const DesignatorRun& run) {
    const QString first = run.front().designator();
    if (run.size() >= 3)
        return first + QStringLiteral("...") + run.back().designator();
    if (run.size() == 2)
        return first + QStringLiteral(", ") + run.back().designator();
    return first;
}

/// The number of designators of a group.
int designatorCount(const SpecificationGroup& group) {
    size_t count = 0;
    for (const DesignatorRun& run : group)
        count += run.size();
    return static_cast<int>(count);
}

/// Lays out the sheets of a specification.
class SpecificationSheets {
  public:
    /// Grouping empties `elements`.
    SpecificationSheets(std::vector<Element>& elements, const sheets::TitleBlockTexts& titleBlock)
        : groups_(groupElements(elements)), sheet_(L.rows, L.titleBlock, titleBlock) {}

    sheets::LaidOutSheets layOut() {
        writeFirstSheet();
        positionNumber_ = 2;  // position 1 is the board, listed on sheet 1 without a number
        currentGroup_ = 0;
        currentRun_ = 0;
        while (currentGroup_ < groups_.size())
            buildSheet();
        return sheet_.take();
    }

  private:
    /// What the sheet builder does next; survives from one sheet to the next.
    enum class EntryState {
        FirstGroup,         ///< The first group is still to be placed.
        NextGroup,          ///< The next group follows on this sheet.
        ContinueGroup,      ///< The current group's note rows go on on the next sheet.
        NextGroupNewSheet,  ///< The next group starts the next sheet.
        Finished,           ///< The last group has been placed.
    };

    /// Builds sheet 1 with the fixed rows of the documentation and the board.
    void writeFirstSheet();
    /// Builds one further sheet of the section "Прочие изделия" and adds it.
    void buildSheet();
    /// Writes the entry of the current group, or its continuation, starting at the cursor.
    void writeEntry(QByteArray& block);
    /// Writes the kind word of the element's kind and moves one row down.
    void writeKindWord(QByteArray& block, const Element& element);
    /// Writes the group heading of the element's kind and supply document; two rows down.
    void writeGroupHeading(QByteArray& block, const Element& element);

    /// Places the current group at the top of a sheet (states FirstGroup, NextGroupNewSheet).
    void startGroupAtTop(QByteArray& block);
    /// Places the group after the current one below the previous entry (state NextGroup).
    void startNextGroup(QByteArray& block);
    /// Writes the heading or the kind word of a group that begins a sheet's entries.
    void prepareFirstRow(QByteArray& block);
    /// Moves to the next group with the next position number, from its first run.
    void advanceGroup();
    /// Ends the sheet before the current group, which then starts the next sheet.
    void endSheetBeforeGroup();
    /// After the last group's entry: ends the sequence unless its notes go on.
    void finishIfLastGroup();
    /// Whether the current group is the last one.
    bool isLastGroup() const { return currentGroup_ + 1 == groups_.size(); }
    /// Whether the current group shares a heading block with the group after it.
    bool headsBlock() const;
    /// The first element of the run at `currentRun_`.
    const Element& currentElement() const { return groups_[currentGroup_][currentRun_].front(); }
    /// Appends a text record at (x, y).
    void text(QByteArray& block, int x, int y, const QString& text) {
        sheet_.textAt(block, x, y, text);
    }

    std::vector<SpecificationGroup> groups_;
    sheets::SheetCursor sheet_;
    size_t currentGroup_ = 0;
    size_t currentRun_ = 0;
    int positionNumber_ = 2;
    bool headingOpen_ = false;
    bool closesHeading_ = false;
    EntryState entryState_ = EntryState::FirstGroup;
    bool sheetOpen_ = true;
};

void SpecificationSheets::writeFirstSheet() {
    QByteArray block;
    for (const FirstSheetRecord& record : kFirstSheet) {
        sheet_.down(record.rowsDown);
        if (record.title)
            sheet_.heading(block, kSectionTitles, *record.title);
        else
            text(block, record.x, sheet_.y(), u(record.text));
    }
    sheet_.addSheet(block);
}

void SpecificationSheets::buildSheet() {
    QByteArray block;
    sheetOpen_ = true;
    if (sheet_.sheetNumber() == 2) {
        sheet_.heading(block, kSectionTitles, kOtherItems);
        sheet_.down(2);
    }
    while (sheetOpen_) {
        switch (entryState_) {
            case EntryState::FirstGroup:
                startGroupAtTop(block);
                break;
            case EntryState::NextGroup:
                startNextGroup(block);
                break;
            case EntryState::ContinueGroup:
                // The rest of the group's designators, under its kind word or heading again.
                prepareFirstRow(block);
                writeEntry(block);
                finishIfLastGroup();
                break;
            case EntryState::NextGroupNewSheet:
                advanceGroup();
                startGroupAtTop(block);
                break;
            case EntryState::Finished:
                sheetOpen_ = false;
                break;
        }
    }
    sheet_.finishSheet(std::move(block));
}

void SpecificationSheets::startGroupAtTop(QByteArray& block) {
    if (isLastGroup()) {
        // The last entry stands one row lower than the others would.
        headingOpen_ = false;
        sheet_.down();
        writeKindWord(block, currentElement());
    } else {
        prepareFirstRow(block);
    }
    writeEntry(block);
    finishIfLastGroup();
}

void SpecificationSheets::startNextGroup(QByteArray& block) {
    advanceGroup();
    if (!sheet_.roomForNewGroup()) {
        endSheetBeforeGroup();
        return;
    }
    const bool last = isLastGroup();
    if (!last && headsBlock()) {
        if (!headingOpen_) {
            headingOpen_ = true;
            writeGroupHeading(block, currentElement());
        }
    } else if (headingOpen_) {
        // The last group of a heading block: written like the others of the block.
        closesHeading_ = true;
        headingOpen_ = false;
    } else {
        if (last)
            sheet_.down();
        writeKindWord(block, currentElement());
    }
    writeEntry(block);
    finishIfLastGroup();
}

void SpecificationSheets::prepareFirstRow(QByteArray& block) {
    if (headsBlock()) {
        headingOpen_ = true;
        writeGroupHeading(block, currentElement());
    } else {
        headingOpen_ = false;
        writeKindWord(block, currentElement());
    }
}

void SpecificationSheets::advanceGroup() {
    ++positionNumber_;
    ++currentGroup_;
    currentRun_ = 0;
}

void SpecificationSheets::endSheetBeforeGroup() {
    // The next sheet advances again, so the group keeps its position number there.
    --currentGroup_;
    --positionNumber_;
    entryState_ = EntryState::NextGroupNewSheet;
    sheetOpen_ = false;
}

void SpecificationSheets::finishIfLastGroup() {
    if (!isLastGroup() || entryState_ == EntryState::ContinueGroup)
        return;
    ++currentGroup_;
    sheetOpen_ = false;
    entryState_ = EntryState::Finished;
}

bool SpecificationSheets::headsBlock() const {
    return !isLastGroup() && sameHeadingBlock(groups_[currentGroup_], groups_[currentGroup_ + 1]);
}

void SpecificationSheets::writeEntry(QByteArray& block) {
    const SpecificationGroup& group = groups_[currentGroup_];
    const int y0 = sheet_.y();
    const int rowsLeft = (y0 - sheet_.lowestY()) / L.rows.rowPitch;
    const int extraRow = (!headingOpen_ && !closesHeading_) ? 1 : 0;
    const int firstRowY = y0 + extraRow * L.rows.rowPitch;
    const Element& element = currentElement();
    const bool hasExplanation = !element.explanation.isEmpty();

    sheets::SheetCursor::numberAt(block, L.columns.position, firstRowY, positionNumber_);
    text(block, L.columns.name, y0, element.name);
    if (hasExplanation)
        text(block, L.columns.explanation, y0 - L.rows.rowPitch, element.explanation);
    if (extraRow == 1) {
        const int supplyRows = hasExplanation ? 2 : 1;
        text(block, L.columns.supplyDocument, y0 - supplyRows * L.rows.rowPitch,
             element.supplyDocument);
    }
    if (entryState_ != EntryState::ContinueGroup)
        sheets::SheetCursor::numberAt(block, L.columns.quantity, firstRowY, designatorCount(group));

    if (rowsLeft >= 0) {
        for (int k = 0;;) {
            QString note = runText(group[currentRun_]);
            if (group[currentRun_].size() == 1 && currentRun_ + 1 < group.size() &&
                group[currentRun_ + 1].size() == 1) {
                ++currentRun_;
                note += QStringLiteral(", ") + group[currentRun_].front().designator();
            }
            if (currentRun_ + 1 < group.size())
                note += QLatin1Char(',');
            text(block, L.columns.note, sheet_.y() + extraRow * L.rows.rowPitch, note);
            ++k;
            sheet_.down();
            ++currentRun_;
            if (currentRun_ >= group.size()) {
                if (k < rowsLeft) {
                    entryState_ = EntryState::NextGroup;
                } else {
                    entryState_ = EntryState::NextGroupNewSheet;
                    sheetOpen_ = false;
                }
                break;
            }
            if (k > rowsLeft) {
                entryState_ = EntryState::ContinueGroup;
                sheetOpen_ = false;
                break;
            }
        }
    }
    closesHeading_ = false;
    const int noteRows = (y0 - sheet_.y()) / L.rows.rowPitch;
    sheet_.down(rowsAfterEntry(noteRows, hasExplanation, extraRow));
}

void SpecificationSheets::writeKindWord(QByteArray& block, const Element& element) {
    const KindWords kind = kindWords(element);
    if (!kind.kindWord.isEmpty())
        text(block, L.columns.name + kind.indent, sheet_.y(), kind.kindWord);
    sheet_.down();  // a kind outside the table keeps its row, blank
}

void SpecificationSheets::writeGroupHeading(QByteArray& block, const Element& element) {
    // Letters without a heading word keep the row, with the supply document alone.
    const KindWords kind = kindWords(element);
    const QString heading = !kind.headingWord.isEmpty()
                                ? kind.headingWord + QLatin1Char(' ') + element.supplyDocument
                                : element.supplyDocument;
    text(block, L.columns.name + kind.indent, sheet_.y(), heading);
    sheet_.down(2);
}

}  // namespace

SpecificationGenerator::SpecificationGenerator(RunLog& log, const files::OutputFolder& out,
                                               const QString& canvasDir,
                                               const BomDocument& document,
                                               const sheets::DocumentOptions& options,
                                               const QString& productName)
    : log_(log),
      document_(document),
      productName_(productName),
      target_(sheets::documentTarget(L.form, out, canvasDir, document.decimalNumber)),
      options_(options) {}

bool SpecificationGenerator::run() {
    const LogSection section(log_, L.form.logTitle);
    layOutSheets();
    return write(laidOut_);
}

bool SpecificationGenerator::run(const sheets::LaidOutSheets& laidOut) {
    const LogSection section(log_, L.form.logTitle);
    return write(laidOut);
}

sheets::LaidOutSheets SpecificationGenerator::layOut(const BomDocument& document,
                                                     const QString& productName) {
    return layOut(document.elements, document.decimalNumber, productName);
}

sheets::LaidOutSheets SpecificationGenerator::layOut(std::vector<Element> elements,
                                                     const QString& designation,
                                                     const QString& productName) {
    // Parts not to be fitted that the parts list alone names.
    elements.erase(std::remove_if(elements.begin(), elements.end(),
                                  [](const Element& element) { return !element.inSpecification; }),
                   elements.end());
    return SpecificationSheets(elements, {designation, productName, QString()}).layOut();
}

bool SpecificationGenerator::write(const sheets::LaidOutSheets& laidOut) {
    return sheets::writeDocument(log_, target_, laidOut, options_);
}

void SpecificationGenerator::layOutSheets() {
    if (laidOutDone_)
        return;
    laidOutDone_ = true;
    // The generator's copy of the elements is needed no more: grouping takes it over.
    laidOut_ = layOut(std::move(document_.elements), document_.decimalNumber, productName_);
}

}  // namespace bom2eskd
