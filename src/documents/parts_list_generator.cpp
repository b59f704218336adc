#include "documents/parts_list_generator.h"

#include <utility>

#include "base/run_log.h"
#include "documents/designator_kinds.h"

namespace bom2eskd {

namespace {

constexpr const sheets::DocumentLayout<PartsListColumns>& L = kPartsListLayout;

/// Letters of elements that belong only in the specification and the purchased-items list.
const char kSpecificationOnlyLetters[] = "COMPO";

/// Lays out the sheets of a parts list.
class PartsListSheets {
  public:
    PartsListSheets(const std::vector<Element>& elements, const QString& designation)
        : elements_(elements), sheet_(L.rows, L.titleBlock, {designation}) {}

    sheets::LaidOutSheets layOut() {
        while (next_ < elements_.size())
            buildSheet();
        return sheet_.take();
    }

  private:
    /// Builds one sheet from `next_` on, as far as it has room.
    void buildSheet();
    /// Writes the blank separator row and, for known letters, the heading and its underline.
    void writeGroupHeading(QByteArray& row, const Element& element);
    /// Writes the element's row (and its explanation row); nothing for COMPO or quantity 0.
    void writeRow(QByteArray& row, const Element& element);

    const std::vector<Element>& elements_;
    sheets::SheetCursor sheet_;
    /// The next element to place.
    std::size_t next_ = 0;
};

void PartsListSheets::buildSheet() {
    QByteArray block;
    bool sheetEmpty = true;
    while (next_ < elements_.size()) {
        const Element& element = elements_[next_];
        const int rowY = sheet_.y();
        // The row goes straight into the block, and out again when it moves to the next sheet.
        const int rowStart = block.size();
        if (next_ == 0) {
            writeGroupHeading(block, element);
        } else if (elements_[next_ - 1] < element) {
            if (!sheet_.roomForNewGroup())
                break;
            writeGroupHeading(block, element);
        }
        writeRow(block, element);
        if (sheet_.entryMovesOn(sheetEmpty)) {
            block.truncate(rowStart);
            sheet_.setY(rowY);
            break;
        }
        sheetEmpty = false;
        ++next_;
    }
    sheet_.finishSheet(std::move(block));
}

void PartsListSheets::writeGroupHeading(QByteArray& row, const Element& element) {
    if (sheet_.y() != L.rows.firstRowY)
        sheet_.down();
    const DesignatorKind* kind = designatorKind(element.refLetters);
    if (!kind || !kind->partsListHeading.text)
        return;
    sheet_.heading(row, L.columns.name, kind->partsListHeading);
    sheet_.down();
}

void PartsListSheets::writeRow(QByteArray& row, const Element& element) {
    if (element.refLetters == QLatin1String(kSpecificationOnlyLetters) || element.quantity == 0)
        return;
    QString designators = element.designator();
    if (element.quantity == 2) {
        designators += QLatin1String(", ");
        designators += element.refLetters;
        designators += QString::number(element.refNumber + 1u);
    } else if (element.quantity >= 3) {
        designators += QLatin1String("- ");
        designators += element.refLetters;
        designators +=
            QString::number(element.refNumber + static_cast<quint32>(element.quantity) - 1u);
    }
    sheet_.text(row, L.columns.designator, designators);
    sheet_.text(row, L.columns.name, element.name);
    sheet_.text(row, L.columns.supplyDocument, element.supplyDocument);
    sheet_.number(row, L.columns.quantity, element.quantity);
    if (!element.explanation.isEmpty()) {
        sheet_.down();
        sheet_.text(row, L.columns.explanation, element.explanation);
    }
    sheet_.down();
}

}  // namespace

namespace {

/// The block's decimal number: that of the first element (of the entry when none).
QString designationOf(const BomDocument& document) {
    return document.elements.empty() ? document.decimalNumber
                                     : document.elements.front().decimalNumber;
}

}  // namespace

PartsListGenerator::PartsListGenerator(RunLog& log, const files::OutputFolder& out,
                                       const QString& canvasDir, const BomDocument& document,
                                       const sheets::DocumentOptions& options)
    : log_(log),
      document_(document),
      designation_(designationOf(document)),
      target_(sheets::documentTarget(L.form, out, canvasDir, designation_)),
      options_(options) {}

bool PartsListGenerator::run() {
    return run(layOut(document_));
}

bool PartsListGenerator::run(const sheets::LaidOutSheets& laidOut) {
    const sheets::LogSection section(log_, L.form.logTitle);
    if (document_.elements.empty()) {
        // Without elements there is nothing to list, and no decimal number for the title block.
        log_.warning(
            QString::fromUtf8("Блок \"") + designation_ +
            QString::fromUtf8("\" не содержит элементов, перечень элементов не создаётся"));
        return true;
    }
    return write(laidOut);
}

sheets::LaidOutSheets PartsListGenerator::layOut(const BomDocument& document) {
    return document.elements.empty() ? sheets::LaidOutSheets()
                                     : layOut(document.elements, designationOf(document));
}

sheets::LaidOutSheets PartsListGenerator::layOut(const std::vector<Element>& elements,
                                                 const QString& designation) {
    return PartsListSheets(elements, designation).layOut();
}

bool PartsListGenerator::write(const sheets::LaidOutSheets& laidOut) {
    return sheets::writeDocument(log_, target_, laidOut, options_);
}

}  // namespace bom2eskd
