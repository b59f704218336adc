#include "documents/specification_generator.h"

#include <algorithm>
#include <iterator>

#include <utility>

#include "base/run_log.h"
#include "documents/designator_kinds.h"
#include "documents/parts_list_generator.h"
#include "documents/specification_grouping.h"

namespace bom2eskd {

namespace {

constexpr const sheets::DocumentLayout<SpecificationColumns>& L = kSpecificationLayout;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// The section titles.
constexpr sheets::Heading kDocumentation = {"Документация", 0};
constexpr sheets::Heading kAssemblyUnits = {"Сборочные единицы", 0};
constexpr sheets::Heading kStandardItems = {"Стандартные изделия", 0};
constexpr sheets::Heading kOtherItems = {"Прочие изделия", 0};

/// The board's designation until the designer gives it.
const char kBoardPlaceholder[] = "?КОД ПЛАТЫ ПЕЧАТНОЙ?";
/// The format mark of the assembly drawing and the board, and the note that explains it.
const char kFormatMark[] = "*";
const char kFormatNote[] = "* ДЭ, А5";

/// How an entry shows the kind of its elements.
enum class EntryStyle {
    /// Its kind word (when its letters have one) on its first row above the name, its supply
    /// document under the name.
    OwnKind,
    /// Under a group heading that names the kind and the supply document: the name alone.
    UnderHeading,
    /// An assembly unit: the block's decimal number in "Обозначение", its name beside it.
    AssemblyUnit,
};

/// The column of a section title: at the column's x, or further left where it would not fit
/// there.
sheets::TextColumn titleColumn(const sheets::Heading& title) {
    sheets::TextColumn column = L.columns.sectionTitle;
    const double width = sheets::letteringWidth(u(title.text));
    if (column.x + width > column.right)
        column.x = std::max(L.columns.name.x, static_cast<int>(column.right - width));
    return column;
}

/// The rows a section title takes.
int titleRows(const sheets::Heading& title) {
    const sheets::TextColumn column = titleColumn(title);
    return std::max(
        1,
        static_cast<int>(
            sheets::fitText(u(title.text), column.width(), sheets::BreakRule::Blanks).rows.size()));
}

/// The elements the specification lists: all but the parts not to be fitted that the parts
/// list alone names.
std::vector<Element> specificationElements(const std::vector<Element>& elements) {
    std::vector<Element> listed;
    listed.reserve(elements.size());
    std::copy_if(elements.begin(), elements.end(), std::back_inserter(listed),
                 [](const Element& element) { return element.inSpecification; });
    return listed;
}

/// Lays out the sheets of a specification.
class SpecificationSheets {
  public:
    SpecificationSheets(const BomDocument& document, const SpecificationInputs& inputs)
        : groups_(groupElements(specificationElements(document.elements), inputs.sections)),
          designation_(document.decimalNumber),
          board_(inputs.board.isEmpty() ? u(kBoardPlaceholder) : inputs.board),
          withPartsList_(!document.elements.empty()),
          sheet_(L.rows, L.titleBlock, {document.decimalNumber, inputs.productName, QString()}) {}

    sheets::LaidOutSheets layOut();

  private:
    /// The rows "Документация" lists: the documents of the block and the board's data.
    void writeDocumentation();
    /// "Сборочные единицы": the board (position 1), then the blocks the block holds.
    void writeAssemblyUnits();
    /// Places the entry of a group, from its first row, continued on further sheets where its
    /// designators do not fit; `title` (null for none) is the title of the section it opens.
    void placeGroup(size_t g, const sheets::Heading* title);
    /// Places a fixed entry (and the title of the section it opens), on the next sheet when it
    /// does not fit on this one, and one free row after it.
    void placeFixed(const sheets::TableEntry& entry, const sheets::Heading* title);

    /// How group g shows its kind where it starts, and whether it opens a group heading.
    EntryStyle styleOf(size_t g, bool& opensHeading) const;
    /// The rows of an entry but its designators: position, quantity (unless `withQuantity` is
    /// false: a continuation), kind word, designation, name, explanation, supply document.
    sheets::TableEntry headOf(const SpecificationGroup& group, EntryStyle style,
                              bool withQuantity) const;
    /// The group heading of a group's kind and supply document.
    static sheets::TableEntry headingOf(const Element& element);

    /// The rows left on the sheet from the current one.
    int roomRows() const { return std::max(0, (sheet_.y() - sheet_.lowestY()) / L.rows.rowPitch); }
    /// Writes a section title with its underline and the free row under it.
    void writeTitle(const sheets::Heading& title);
    /// Puts an entry on the sheet from the current row and moves below it.
    void place(const sheets::TableEntry& entry);
    /// Finishes the sheet and starts the next.
    void newSheet();

    std::vector<SpecificationGroup> groups_;
    QString designation_;
    QString board_;
    bool withPartsList_;
    sheets::SheetCursor sheet_;
    QByteArray block_;
    /// Nothing is on the sheet yet.
    bool sheetEmpty_ = true;
    /// A group heading stands over the group placed last on this sheet.
    bool headingOpen_ = false;
    /// The position number of the group being placed (the board has 1).
    int positionNumber_ = 1;
};

sheets::LaidOutSheets SpecificationSheets::layOut() {
    writeDocumentation();
    writeAssemblyUnits();
    // Then the standard items and the other items, each section under its title.
    const sheets::Heading* title = nullptr;
    for (size_t g = 0; g < groups_.size(); ++g) {
        const SpecificationSection section = groups_[g].section;
        if (section == SpecificationSection::AssemblyUnits)
            continue;
        title = nullptr;
        if (g == 0 || groups_[g - 1].section != section)
            title = section == SpecificationSection::StandardItems ? &kStandardItems : &kOtherItems;
        placeGroup(g, title);
    }
    newSheet();
    return sheet_.take();
}

void SpecificationSheets::writeDocumentation() {
    const SpecificationColumns& c = L.columns;
    struct Document {
        const char* code;
        const char* name;
        /// With the format mark and its note.
        bool marked;
        /// The parts list this run writes.
        bool partsList;
    };
    const Document documents[] = {
        {"СБ", "Сборочный чертёж", true, false},
        {"Э3", "Схема электрическая принципиальная", false, false},
        {kPartsListLayout.form.code, kPartsListLayout.form.kind, false, true},
    };
    const sheets::Heading* title = &kDocumentation;
    for (const Document& document : documents) {
        if (document.partsList && !withPartsList_)
            continue;  // a block without elements gets no parts list
        sheets::TableEntry entry;
        entry.reserve(1);
        if (document.marked) {
            entry.putFixed(c.format, 0, u(kFormatMark));
            entry.put(c.note, 0, u(kFormatNote));
        }
        entry.put(c.designation, 0, designation_ + u(document.code));
        entry.put(c.name, 0, u(document.name));
        placeFixed(entry, title);
        title = nullptr;
    }
    // The board's data: photomask, stencil, solder paste.
    sheets::TableEntry entry;
    entry.putFixed(c.format, 0, u(kFormatMark));
    entry.put(c.designation, 0, board_);
    const int rows = entry.put(c.name, 0, u("Плата печатная."));
    entry.put(c.name, rows, u("Данные фотошаблона, трафарета, лудящей пасты"));
    entry.put(c.note, 0, u(kFormatNote));
    placeFixed(entry, nullptr);
}

void SpecificationSheets::writeAssemblyUnits() {
    const SpecificationColumns& c = L.columns;
    sheets::TableEntry entry;
    entry.putFixed(c.format, 0, u(kFormatMark));
    entry.putNumber(c.position, 0, positionNumber_);
    entry.put(c.designation, 0, board_);
    entry.put(c.name, 0, u("Плата печатная"));
    entry.putNumber(c.quantity, 0, 1);
    entry.put(c.note, 0, u(kFormatNote));
    placeFixed(entry, &kAssemblyUnits);
    for (size_t g = 0; g < groups_.size(); ++g) {
        if (groups_[g].section == SpecificationSection::AssemblyUnits)
            placeGroup(g, nullptr);
    }
}

void SpecificationSheets::placeFixed(const sheets::TableEntry& entry,
                                     const sheets::Heading* title) {
    const int before = title ? titleRows(*title) + 1 : 0;
    if (!sheetEmpty_ && roomRows() < before + entry.rows())
        newSheet();
    if (title)
        writeTitle(*title);
    place(entry);
    sheet_.down();
}

void SpecificationSheets::placeGroup(size_t g, const sheets::Heading* title) {
    const SpecificationGroup& group = groups_[g];
    ++positionNumber_;
    // The designator rows, each as many rows as it takes in its column.
    const QStringList notes = designatorRows(group);
    std::vector<int> heights;
    heights.reserve(static_cast<size_t>(notes.size()));
    for (const QString& note : notes) {
        heights.push_back(static_cast<int>(
            sheets::fitText(note, L.columns.note.width(), L.columns.note.rule).rows.size()));
    }
    size_t next = 0;  // the first designator row still to place
    bool withQuantity = true;
    for (;;) {
        bool opensHeading = false;
        const EntryStyle style = styleOf(g, opensHeading);
        const sheets::TableEntry head = headOf(group, style, withQuantity);
        const sheets::TableEntry heading =
            opensHeading ? headingOf(group.element) : sheets::TableEntry();
        const int before =
            (title ? titleRows(*title) + 1 : 0) + (opensHeading ? heading.rows() + 1 : 0);
        const int room = roomRows() - before;
        // The designator rows that fit beside and below the head: all, or as many as the
        // sheet has rows for; the rest go on on the next sheet under the head again.
        size_t end = next;
        int rows = 0;
        while (end < heights.size() && rows + heights[end] <= room)
            rows += heights[end++];
        const bool headFits = head.rows() <= room;
        if (!sheetEmpty_ && (!headFits || (end == next && next < heights.size()))) {
            newSheet();
            continue;
        }
        if (end == next && next < heights.size())
            ++end;  // alone on its sheet and still too tall: it goes past the foot
        if (title)
            writeTitle(*title);
        title = nullptr;
        if (opensHeading) {
            place(heading);
            sheet_.down();
            headingOpen_ = true;
        } else if (style == EntryStyle::OwnKind) {
            headingOpen_ = false;
        }
        sheets::TableEntry entry = head;
        for (int row = 0; next < end; ++next)
            row += entry.put(L.columns.note, row, notes[static_cast<int>(next)]);
        place(entry);
        if (next >= heights.size())
            break;
        newSheet();
        withQuantity = false;
    }
    sheet_.down();
}

EntryStyle SpecificationSheets::styleOf(size_t g, bool& opensHeading) const {
    opensHeading = false;
    const SpecificationGroup& group = groups_[g];
    if (group.section == SpecificationSection::AssemblyUnits)
        return EntryStyle::AssemblyUnit;
    if (headingOpen_ && g > 0 && sameHeadingBlock(groups_[g - 1], group))
        return EntryStyle::UnderHeading;
    if (g + 1 < groups_.size() && sameHeadingBlock(group, groups_[g + 1])) {
        opensHeading = true;
        return EntryStyle::UnderHeading;
    }
    return EntryStyle::OwnKind;
}

sheets::TableEntry SpecificationSheets::headOf(const SpecificationGroup& group, EntryStyle style,
                                               bool withQuantity) const {
    const SpecificationColumns& c = L.columns;
    const Element& element = group.element;
    sheets::TableEntry entry;
    entry.reserve(1);
    entry.putNumber(c.position, 0, positionNumber_);
    if (withQuantity)
        entry.putNumber(c.quantity, 0, static_cast<qint64>(group.quantity), "Кол.");
    int row = 0;
    if (style == EntryStyle::AssemblyUnit) {
        entry.put(c.designation, 0, element.supplyDocument);
    } else if (style == EntryStyle::OwnKind) {
        const KindWords kind = kindWords(element);
        sheets::TextColumn column = c.name;
        column.x += kind.indent;
        row = entry.put(column, 0, kind.kindWord);
    }
    row += std::max(entry.put(c.name, row, element.name), 1);
    row += entry.put(c.explanation, row, element.explanation);
    if (style == EntryStyle::OwnKind)
        entry.put(c.explanation, row, element.supplyDocument);
    return entry;
}

sheets::TableEntry SpecificationSheets::headingOf(const Element& element) {
    // A kind without a heading word: the supply document alone.
    const KindWords kind = kindWords(element);
    sheets::TextColumn column = L.columns.name;
    column.x += kind.indent;
    const QString text = kind.headingWord.isEmpty()
                             ? element.supplyDocument
                             : kind.headingWord + QLatin1Char(' ') + element.supplyDocument;
    sheets::TableEntry entry;
    entry.reserve(1);
    entry.put(column, 0, text);
    return entry;
}

void SpecificationSheets::writeTitle(const sheets::Heading& title) {
    sheet_.down(sheet_.heading(block_, titleColumn(title), title) + 1);
    sheetEmpty_ = false;
}

void SpecificationSheets::place(const sheets::TableEntry& entry) {
    sheet_.entry(block_, entry);
    sheet_.down(entry.rows());
    sheetEmpty_ = false;
}

void SpecificationSheets::newSheet() {
    sheet_.finishSheet(std::move(block_));
    block_ = QByteArray();
    sheetEmpty_ = true;
    headingOpen_ = false;
}

}  // namespace

SpecificationGenerator::SpecificationGenerator(const sheets::RunContext& run,
                                               const BomDocument& document,
                                               const sheets::DocumentOptions& options,
                                               const SpecificationInputs& inputs)
    : run_(run),
      document_(document),
      inputs_(inputs),
      target_(sheets::documentTarget(L.form, run.out, document.decimalNumber)),
      options_(options) {}

bool SpecificationGenerator::run() {
    const LogSection section(run_.log, L.form.logTitle);
    layOutSheets();
    return write(laidOut_);
}

bool SpecificationGenerator::run(const sheets::LaidOutSheets& laidOut) {
    const LogSection section(run_.log, L.form.logTitle);
    return write(laidOut);
}

sheets::LaidOutSheets SpecificationGenerator::layOut(const BomDocument& document,
                                                     const SpecificationInputs& inputs) {
    return SpecificationSheets(document, inputs).layOut();
}

bool SpecificationGenerator::write(const sheets::LaidOutSheets& laidOut) {
    return sheets::writeDocument(run_, target_, laidOut, options_);
}

void SpecificationGenerator::layOutSheets() {
    if (laidOutDone_)
        return;
    laidOutDone_ = true;
    laidOut_ = layOut(document_, inputs_);
}

}  // namespace bom2eskd
