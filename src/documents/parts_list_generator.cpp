#include "documents/parts_list_generator.h"

#include <algorithm>
#include <utility>

#include "base/run_log.h"
#include "documents/designator_kinds.h"

namespace bom2eskd {

namespace {

constexpr const sheets::DocumentLayout<PartsListColumns>& L = kPartsListLayout;

/// One row of the parts list: the element that opens it and the numbers of the designators
/// it covers (an element of quantity q covers q numbers from its own), with their quantity.
struct PartsListRow {
    const Element* element;
    quint32 first;
    quint32 last;
    quint32 quantity;
};

/// A designator as the parts list prints it: the element's letters and a number, marked "*"
/// ("R1*") when the part is chosen as the board is adjusted.
QString designatorText(const Element& element, quint32 number) {
    QString text = element.refLetters + QString::number(number);
    if (element.adjust)
        text += QLatin1Char('*');
    return text;
}

/// The designators of a row: one; two as a pair ("C1, C2"); more as a range ("C1...C5").
QString designatorsOf(const PartsListRow& row) {
    const QString first = designatorText(*row.element, row.first);
    if (row.last == row.first)
        return first;
    const QString last = designatorText(*row.element, row.last);
    return first + QLatin1String(row.last == row.first + 1 ? ", " : "...") + last;
}

/// Whether two elements may share a row when their numbers follow each other: the same
/// letters, kind, name, explanation, supply document and note, both marked "*" or neither
/// (the row prints one note and marks its whole range).
bool alike(const Element& a, const Element& b) {
    return a.refLetters == b.refLetters && a.name == b.name && a.explanation == b.explanation &&
           a.supplyDocument == b.supplyDocument && a.note == b.note && a.adjust == b.adjust &&
           a.kindSingular == b.kindSingular && a.kindPlural == b.kindPlural;
}

/// A report line as a warning names it: its designator, quantity and name.
QString lineText(const Element& element) {
    return QLatin1Char('"') + element.designator() + QString::fromUtf8("\" (количество ") +
           QString::number(element.quantity) + QString::fromUtf8(", ") + element.name +
           QLatin1Char(')');
}

/// The rows of the parts list: the elements that get one (listed in it, not COMPO, quantity
/// above 0; a netlist's mechanical items are in the other documents only) in the
/// order of their designators, letter code then number (stable for equal designators); with
/// `merge`, each run of alike neighbours with consecutive numbers as one row. A line whose
/// designators run into those of an earlier line is named in `warnings` with it, and so is a
/// group of letters whose elements name kinds of other headings.
std::vector<PartsListRow> rowsOf(const std::vector<Element>& elements, bool merge,
                                 QStringList& warnings) {
    std::vector<const Element*> listed;
    listed.reserve(elements.size());
    for (const Element& element : elements) {
        if (element.quantity > 0 && isPartsListItem(element))
            listed.push_back(&element);
    }
    std::stable_sort(listed.begin(), listed.end(), [](const Element* a, const Element* b) {
        if (a->refLetters != b->refLetters)
            return a->refLetters < b->refLetters;
        return a->refNumber < b->refNumber;
    });
    // A group of letters is headed by the kind of its first element; one whose elements name
    // other kinds is named once.
    const Element* groupFirst = nullptr;
    QString groupHeading;
    bool groupWarned = false;
    for (const Element* element : listed) {
        if (!groupFirst || groupFirst->refLetters != element->refLetters) {
            groupFirst = element;
            groupHeading = kindWords(*element).partsListHeading;
            groupWarned = false;
            continue;
        }
        if (groupWarned || (element->kindSingular == groupFirst->kindSingular &&
                            element->kindPlural == groupFirst->kindPlural))
            continue;
        const QString heading = kindWords(*element).partsListHeading;
        if (heading == groupHeading)
            continue;
        warnings << QString::fromUtf8("Элементы ") + element->refLetters +
                        QString::fromUtf8(" блока \"") + element->decimalNumber +
                        QString::fromUtf8("\" разного вида: ") + groupFirst->designator() +
                        QString::fromUtf8(" — \"") + groupHeading + QString::fromUtf8("\", ") +
                        element->designator() + QString::fromUtf8(" — \"") + heading +
                        QString::fromUtf8("\"; заголовок группы — \"") + groupHeading +
                        QString::fromUtf8("\";");
        groupWarned = true;
    }
    std::vector<PartsListRow> rows;
    rows.reserve(listed.size());
    // The line of the letters so far that reaches the highest number.
    const Element* reaching = nullptr;
    // A report line's own quantity: the readers read at most 32 bits (only the block
    // hierarchy multiplies it past them, for the purchased-items list).
    const auto count = [](const Element* element) {
        return static_cast<quint32>(element->quantity);
    };
    for (const Element* element : listed) {
        const quint32 last = element->refNumber + count(element) - 1u;
        if (reaching && reaching->refLetters == element->refLetters &&
            element->refNumber <= reaching->refNumber + count(reaching) - 1u) {
            warnings << QString::fromUtf8("Позиционное обозначение ") + element->designator() +
                            QString::fromUtf8(" блока \"") + element->decimalNumber +
                            QString::fromUtf8("\" дают две строки: ") + lineText(*reaching) +
                            QString::fromUtf8(" и ") + lineText(*element) + QLatin1Char(';');
        }
        if (!reaching || reaching->refLetters != element->refLetters ||
            last > reaching->refNumber + count(reaching) - 1u)
            reaching = element;
        if (merge && !rows.empty() && alike(*rows.back().element, *element) &&
            rows.back().last + 1u == element->refNumber) {
            rows.back().last = last;
            rows.back().quantity += count(element);
            continue;
        }
        rows.push_back({element, element->refNumber, last, count(element)});
    }
    return rows;
}

/// Lays out the sheets of a parts list.
class PartsListSheets {
  public:
    PartsListSheets(const std::vector<Element>& elements, const sheets::TitleBlockTexts& titleBlock,
                    const PartsListOptions& options)
        : sheet_(L.rows, L.titleBlock, titleBlock) {
        QStringList warnings;
        rows_ = rowsOf(elements, options.mergeRanges, warnings);
        for (const QString& warning : warnings)
            sheet_.warn(warning);
    }

    sheets::LaidOutSheets layOut() {
        while (next_ < rows_.size())
            buildSheet();
        return sheet_.take();
    }

  private:
    /// Builds one sheet from `next_` on, as far as it has room.
    void buildSheet();
    /// Writes the blank separator row and, for known letters, the heading and its underline.
    void writeGroupHeading(QByteArray& block, const Element& element);
    /// The row's texts: designators, name (with the supply document behind it, or on the next
    /// row when it does not fit there), explanation, quantity, note, each in its column.
    static sheets::TableEntry entryOf(const PartsListRow& row);

    std::vector<PartsListRow> rows_;
    sheets::SheetCursor sheet_;
    /// The next row to place.
    std::size_t next_ = 0;
};

void PartsListSheets::buildSheet() {
    QByteArray block;
    bool sheetEmpty = true;
    while (next_ < rows_.size()) {
        const PartsListRow& row = rows_[next_];
        const int rowY = sheet_.y();
        // The heading goes straight into the block, and out again when its row moves on.
        const int rowStart = block.size();
        if (next_ == 0) {
            writeGroupHeading(block, *row.element);
        } else if (rows_[next_ - 1].element->refLetters != row.element->refLetters) {
            if (!sheet_.roomForNewGroup())
                break;
            writeGroupHeading(block, *row.element);
        }
        const sheets::TableEntry entry = entryOf(row);
        // A row first on its sheet would not fit on the next one either: it stays.
        if (!sheetEmpty && !sheet_.roomFor(entry.rows())) {
            block.truncate(rowStart);
            sheet_.setY(rowY);
            break;
        }
        sheet_.entry(block, entry);
        sheet_.down(entry.rows());
        sheetEmpty = false;
        ++next_;
    }
    sheet_.finishSheet(std::move(block));
}

void PartsListSheets::writeGroupHeading(QByteArray& block, const Element& element) {
    if (sheet_.y() != L.rows.firstRowY)
        sheet_.down();
    const KindWords kind = kindWords(element);
    if (kind.partsListHeading.isEmpty())
        return;
    sheet_.down(sheet_.heading(block, L.columns.name, kind.partsListHeading, kind.partsListIndent));
}

sheets::TableEntry PartsListSheets::entryOf(const PartsListRow& row) {
    const Element& element = *row.element;
    const PartsListColumns& c = L.columns;
    sheets::TableEntry entry;
    entry.reserve(1);
    entry.put(c.designator, 0, designatorsOf(row));
    const int nameRows = std::max(entry.put(c.name, 0, element.name), 1);
    int nextRow = nameRows;
    const QString& supply = element.supplyDocument;
    if (!supply.isEmpty() &&
        !entry.putBehind(c.supplyDocument, nameRows - 1,
                         element.name.isEmpty() ? 0.0 : entry.endOfRow(c.name, nameRows - 1),
                         supply)) {
        // It moves whole to the next row, where it stands alone: broken at blanks from the
        // name's x on only when it is wider than the whole column.
        if (entry.putBehind(c.supplyDocument, nextRow, c.name.x, supply))
            ++nextRow;
        else
            nextRow += entry.put(c.name, nextRow, supply);
    }
    entry.putNumber(c.quantity, 0, row.quantity, "Кол.");
    entry.put(c.explanation, nextRow, element.explanation);
    entry.put(c.note, 0, element.note);
    return entry;
}

}  // namespace

namespace {

/// The block's decimal number: that of the first element (of the entry when none).
QString designationOf(const BomDocument& document) {
    return document.elements.empty() ? document.decimalNumber
                                     : document.elements.front().decimalNumber;
}

}  // namespace

PartsListGenerator::PartsListGenerator(const sheets::RunContext& run, const BomDocument& document,
                                       const sheets::DocumentOptions& options)
    : run_(run),
      document_(document),
      designation_(designationOf(document)),
      target_(sheets::documentTarget(L.form, run.out, designation_)),
      options_(options) {}

bool PartsListGenerator::run() {
    return run(layOut(document_));
}

bool PartsListGenerator::run(const sheets::LaidOutSheets& laidOut) {
    const LogSection section(run_.log, L.form.logTitle);
    if (document_.elements.empty()) {
        // Without elements there is nothing to list, and no decimal number for the title block.
        run_.log.warning(
            QString::fromUtf8("Блок \"") + designation_ +
            QString::fromUtf8("\" не содержит элементов, перечень элементов не создаётся"));
        return true;
    }
    return write(laidOut);
}

sheets::LaidOutSheets PartsListGenerator::layOut(const BomDocument& document,
                                                 const QString& productName,
                                                 const PartsListOptions& options) {
    if (document.elements.empty())
        return sheets::LaidOutSheets();
    return layOut(document.elements,
                  {designationOf(document) + QString::fromUtf8(L.form.code), productName,
                   QString::fromUtf8(L.form.kind)},
                  options);
}

sheets::LaidOutSheets PartsListGenerator::layOut(const std::vector<Element>& elements,
                                                 const sheets::TitleBlockTexts& titleBlock,
                                                 const PartsListOptions& options) {
    return PartsListSheets(elements, titleBlock, options).layOut();
}

bool PartsListGenerator::write(const sheets::LaidOutSheets& laidOut) {
    return sheets::writeDocument(run_, target_, laidOut, options_);
}

}  // namespace bom2eskd
