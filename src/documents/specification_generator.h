#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "base/files.h"
#include "documents/specification_grouping.h"
#include "model/bom_document.h"
#include "model/element.h"
#include "sheets/schematic_emitter.h"

namespace bom2eskd {

class RunLog;

/// Writes the specification of one block: sheet 1 with its fixed rows, then the section
/// "Прочие изделия" with one numbered entry per group of identical components.
class SpecificationGenerator {
  public:
    /// The output is "<decimal number>.sch" in `out`, made from "sp_canvas.sch" in
    /// `canvasDir`.
    SpecificationGenerator(RunLog& log, const files::OutputFolder& out, const QString& canvasDir,
                           const BomDocument& document,
                           const DocumentOptions& options = DocumentOptions());
    /// Groups the elements, lays out the sheets and writes the document, with its log section.
    /// False when the document was not written whole.
    bool run();
    /// Groups the elements and builds every sheet text in memory, without any file or log line.
    void layOutSheets();
    /// The sheet texts built so far, sheet 1 first.
    const QStringList& sheets() const { return emitter_.sheets(); }
    /// Full path of the document written by run().
    const QString& outputPath() const { return emitter_.outputPath(); }

  private:
    RunLog& log_;
    /// What the sheet builder does next; survives from one sheet to the next.
    enum EntryState {
        FirstGroup = 0,         ///< The first group is still to be placed.
        NextGroup = 1,          ///< The next group follows on this sheet.
        ContinueGroup = 2,      ///< The current group's note rows go on on the next sheet.
        NextGroupNewSheet = 3,  ///< The next group starts the next sheet.
        Finished = 4,           ///< The last group has been placed.
    };

    /// Fills `groups_` from `elements_`.
    void groupElements();
    /// Builds sheet 1 with the fixed rows of the documentation and the board.
    void writeFirstSheet();
    /// Builds one further sheet of the section "Прочие изделия" and adds it.
    void buildSheet();
    /// Writes the entry of the current group, or its continuation, starting at `currentY_`.
    void writeEntry(QString& block);
    /// Writes the kind word of the element's kind and moves one row down.
    void writeKindWord(QString& block, const Element& element);
    /// Writes the group heading of the element's kind and supply document; two rows down.
    void writeGroupHeading(QString& block, const Element& element);

    /// Places the current group at the top of a sheet (states FirstGroup, NextGroupNewSheet).
    void startGroupAtTop(QString& block);
    /// Places the group after the current one below the previous entry (state NextGroup).
    void startNextGroup(QString& block);
    /// Writes the heading or the kind word of a group that begins a sheet's entries.
    void prepareFirstRow(QString& block);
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

    QString decimalNumber_;
    std::vector<Element> elements_;
    SchematicEmitter emitter_;
    std::vector<SpecificationGroup> groups_;
    size_t currentGroup_ = 0;
    size_t currentRun_ = 0;
    int sheetNumber_ = 1;
    int positionNumber_ = 2;
    int currentY_ = 0;
    bool headingOpen_ = false;
    bool closesHeading_ = false;
    EntryState entryState_ = FirstGroup;
    bool sheetOpen_ = true;
    bool laidOut_ = false;
};

}  // namespace bom2eskd
