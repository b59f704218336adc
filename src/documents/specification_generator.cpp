#include "documents/specification_generator.h"

#include "base/run_log.h"
#include "documents/designator_kinds.h"
#include "documents/specification_layout.h"

namespace bom2eskd {

namespace {

using L = SpecificationLayout;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// A section title and the length of its underline right of `xSectionTitle`.
struct SectionTitle {
    const char* text;
    int underlineLength;
};
const SectionTitle kDocumentation = {"Документация", 25};
const SectionTitle kAssemblyUnits = {"Сборочные единицы", 33};
const SectionTitle kOtherItems = {"Прочие изделия", 28};

/// One record of sheet 1: the rows to move down before it, its column and its text; or a
/// section title (then `text` is empty).
struct FirstSheetRecord {
    int rowsDown;
    int x;
    const char* text;
    const SectionTitle* title;
};

const FirstSheetRecord kFirstSheet[] = {
    {0, L::xSectionTitle, "", &kDocumentation},
    {2, L::xFormat, "*", nullptr},
    {0, L::xName, "Сборочный чертёж", nullptr},
    {0, L::xNote, "* ДЭ, А5", nullptr},
    {6, L::xFormat, "*", nullptr},
    {0, L::xDesignationColumn, "?КОД ПЛАТЫ ПЕЧАТНОЙ?T7M", nullptr},
    {0, L::xName, "Плата печатная.", nullptr},
    {0, L::xNote, "* ДЭ, А5", nullptr},
    {1, L::xName, "Данные фотошаблона, трафарета,", nullptr},
    {1, L::xName, "лудящей пасты", nullptr},
    {6, L::xSectionTitle, "", &kAssemblyUnits},
    {2, L::xFormat, "*", nullptr},
    {0, L::xDesignationColumn, "?КОД ПЛАТЫ ПЕЧАТНОЙ?", nullptr},
    {0, L::xName, "Плата печатная", nullptr},
    {0, L::xQuantity, "1", nullptr},
    {0, L::xNote, "* ДЭ, А5", nullptr},
};

/// Appends a section title at row `y` with its underline just below the text.
void appendSectionTitle(const SchematicEmitter& emitter, QString& block, int y,
                        const SectionTitle& title) {
    emitter.appendText(block, L::xSectionTitle, y, u(title.text));
    SchematicEmitter::appendLine(block, L::xSectionTitle - 2, y - 0.3,
                                 L::xSectionTitle + title.underlineLength, y - 0.3);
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

}  // namespace

SpecificationGenerator::SpecificationGenerator(RunLog& log, const files::OutputFolder& out,
                                               const QString& canvasDir,
                                               const BomDocument& document,
                                               const DocumentOptions& options)
    : log_(log),
      decimalNumber_(document.decimalNumber),
      elements_(document.elements),
      emitter_(log, canvasDir, QStringLiteral("sp_canvas.sch"),
               out.path(document.decimalNumber + QStringLiteral(".sch")), out.failingSuffix,
               options) {}

bool SpecificationGenerator::run() {
    log_.emptyLine();
    log_.banner();
    log_.line(u("###                   Генерация спецификации                          ###"));
    log_.banner();
    log_.emptyLine();
    log_.start();
    layOutSheets();
    const bool written = emitter_.write();
    log_.end();
    return written;
}

void SpecificationGenerator::layOutSheets() {
    if (laidOut_)
        return;
    laidOut_ = true;
    groupElements();
    sheetNumber_ = 1;
    writeFirstSheet();
    positionNumber_ = 2;  // position 1 is the board, listed on sheet 1 without a number
    currentGroup_ = 0;
    currentRun_ = 0;
    while (currentGroup_ < groups_.size())
        buildSheet();
}

void SpecificationGenerator::groupElements() {
    groups_ = bom2eskd::groupElements(elements_);
}

void SpecificationGenerator::writeFirstSheet() {
    QString block;
    int y = L::topY - L::rowPitch;
    for (const FirstSheetRecord& record : kFirstSheet) {
        y -= record.rowsDown * L::rowPitch;
        if (record.title)
            appendSectionTitle(emitter_, block, y, *record.title);
        else
            emitter_.appendText(block, record.x, y, u(record.text));
    }
    emitter_.addSheet(block);
    sheetNumber_ = 2;
}

void SpecificationGenerator::buildSheet() {
    QString block;
    currentY_ = L::topY;
    sheetOpen_ = true;
    currentY_ -= L::rowPitch;
    if (sheetNumber_ == 2) {
        appendSectionTitle(emitter_, block, currentY_, kOtherItems);
        currentY_ -= 2 * L::rowPitch;
    }
    while (sheetOpen_) {
        switch (entryState_) {
            case FirstGroup:
                startGroupAtTop(block);
                break;
            case NextGroup:
                startNextGroup(block);
                break;
            case ContinueGroup:
                // The rest of the group's designators, under its kind word or heading again.
                prepareFirstRow(block);
                writeEntry(block);
                finishIfLastGroup();
                break;
            case NextGroupNewSheet:
                advanceGroup();
                startGroupAtTop(block);
                break;
            case Finished:
                sheetOpen_ = false;
                break;
        }
    }
    emitter_.appendText(block, L::xDesignation, L::yDesignation, decimalNumber_, true);
    emitter_.appendText(block, L::xSheetNumber, L::ySheetNumber, QString::number(sheetNumber_));
    emitter_.addSheet(block);
    ++sheetNumber_;
}

void SpecificationGenerator::startGroupAtTop(QString& block) {
    if (isLastGroup()) {
        // The last entry stands one row lower than the others would.
        headingOpen_ = false;
        currentY_ -= L::rowPitch;
        writeKindWord(block, currentElement());
    } else {
        prepareFirstRow(block);
    }
    writeEntry(block);
    finishIfLastGroup();
}

void SpecificationGenerator::startNextGroup(QString& block) {
    advanceGroup();
    if (currentY_ < L::entryStartLimit) {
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
            currentY_ -= L::rowPitch;
        writeKindWord(block, currentElement());
    }
    writeEntry(block);
    finishIfLastGroup();
}

void SpecificationGenerator::prepareFirstRow(QString& block) {
    if (headsBlock()) {
        headingOpen_ = true;
        writeGroupHeading(block, currentElement());
    } else {
        headingOpen_ = false;
        writeKindWord(block, currentElement());
    }
}

void SpecificationGenerator::advanceGroup() {
    ++positionNumber_;
    ++currentGroup_;
    currentRun_ = 0;
}

void SpecificationGenerator::endSheetBeforeGroup() {
    // The next sheet advances again, so the group keeps its position number there.
    --currentGroup_;
    --positionNumber_;
    entryState_ = NextGroupNewSheet;
    sheetOpen_ = false;
}

void SpecificationGenerator::finishIfLastGroup() {
    if (!isLastGroup() || entryState_ == ContinueGroup)
        return;
    ++currentGroup_;
    sheetOpen_ = false;
    entryState_ = Finished;
}

bool SpecificationGenerator::headsBlock() const {
    return !isLastGroup() && sameHeadingBlock(groups_[currentGroup_], groups_[currentGroup_ + 1]);
}

void SpecificationGenerator::writeEntry(QString& block) {
    const SpecificationGroup& group = groups_[currentGroup_];
    const int y0 = currentY_;
    const int rowsLeft = (y0 - L::bottomY) / L::rowPitch;
    const int extraRow = (!headingOpen_ && !closesHeading_) ? 1 : 0;
    const int firstRowY = y0 + extraRow * L::rowPitch;
    const Element& element = currentElement();
    const bool hasExplanation = !element.explanation.isEmpty();

    emitter_.appendText(block, L::xPosition, firstRowY, QString::number(positionNumber_));
    emitter_.appendText(block, L::xName, y0, element.name);
    if (hasExplanation)
        emitter_.appendText(block, L::xExplanation, y0 - L::rowPitch, element.explanation);
    if (extraRow == 1) {
        const int supplyRows = hasExplanation ? 2 : 1;
        emitter_.appendText(block, L::xSupplyDocument, y0 - supplyRows * L::rowPitch,
                            element.supplyDocument);
    }
    if (entryState_ != ContinueGroup)
        emitter_.appendText(block, L::xQuantity, firstRowY,
                            QString::number(designatorCount(group)));

    if (rowsLeft >= 0) {
        for (int k = 0;;) {
            QString text = runText(group[currentRun_]);
            if (group[currentRun_].size() == 1 && currentRun_ + 1 < group.size() &&
                group[currentRun_ + 1].size() == 1) {
                ++currentRun_;
                text += QStringLiteral(", ") + group[currentRun_].front().designator();
            }
            if (currentRun_ + 1 < group.size())
                text += QLatin1Char(',');
            emitter_.appendText(block, L::xNote, currentY_ + extraRow * L::rowPitch, text);
            ++k;
            currentY_ -= L::rowPitch;
            ++currentRun_;
            if (currentRun_ >= group.size()) {
                if (k < rowsLeft) {
                    entryState_ = NextGroup;
                } else {
                    entryState_ = NextGroupNewSheet;
                    sheetOpen_ = false;
                }
                break;
            }
            if (k > rowsLeft) {
                entryState_ = ContinueGroup;
                sheetOpen_ = false;
                break;
            }
        }
    }
    closesHeading_ = false;
    const int noteRows = (y0 - currentY_) / L::rowPitch;
    currentY_ -= L::rowsAfterEntry(noteRows, hasExplanation, extraRow) * L::rowPitch;
}

void SpecificationGenerator::writeKindWord(QString& block, const Element& element) {
    const DesignatorKind* kind = designatorKind(element.refLetters);
    if (kind && kind->kindWord)
        emitter_.appendText(block, L::xName + kind->indent, currentY_, u(kind->kindWord));
    currentY_ -= L::rowPitch;  // a kind outside the table keeps its row, blank
}

void SpecificationGenerator::writeGroupHeading(QString& block, const Element& element) {
    // Letters without a heading word keep the row, with the supply document alone.
    const DesignatorKind* kind = designatorKind(element.refLetters);
    const QString heading = kind && kind->headingWord
                                ? u(kind->headingWord) + QLatin1Char(' ') + element.supplyDocument
                                : element.supplyDocument;
    emitter_.appendText(block, L::xName + (kind ? kind->indent : 0), currentY_, heading);
    currentY_ -= 2 * L::rowPitch;
}

}  // namespace bom2eskd
