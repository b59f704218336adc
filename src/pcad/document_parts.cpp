#include "pcad/document_parts.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "pcad/canvas_fields.h"

namespace bom2eskd {

namespace pcad {

namespace {

/// The block that stands in the second copy of the last sheet form for the copies' blocks: one
/// text and one line that tell where a copy's own texts and lines go among the form's.
const char kPlaceBlock[] =
    "(text (pt 0.0 0.0) \"bom2eskd: the place of a sheet block\")\n"
    "(line (pt 1.125 2.25) (pt 3.375 4.5) (width 0.0625))\n";

bool sameLine(const Line& a, const Line& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2 && a.width == b.width;
}

/// Texts alike; of fields, their names (their values depend on the sheet).
bool sameText(const Text& a, const Text& b) {
    return a.x == b.x && a.y == b.y && a.field == b.field &&
           (!a.field.isEmpty() || a.text == b.text) && a.style == b.style && a.height == b.height &&
           a.justify == b.justify && a.rotation == b.rotation && a.flipped == b.flipped;
}

bool sameSheet(const Sheet& a, const Sheet& b) {
    return a.name == b.name && a.number == b.number && a.pageSize == b.pageSize &&
           a.hasPrintRegion == b.hasPrintRegion && a.regionX1 == b.regionX1 &&
           a.regionY1 == b.regionY1 && a.regionX2 == b.regionX2 && a.regionY2 == b.regionY2 &&
           std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end(), sameLine) &&
           std::equal(a.texts.begin(), a.texts.end(), b.texts.begin(), b.texts.end(), sameText);
}

/// The only place in `items` of an item alike `item`, or -1.
template <typename Item, typename Same>
int onlyPlaceOf(const std::vector<Item>& items, const Item& item, Same same) {
    int place = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!same(items[i], item))
            continue;
        if (place >= 0)
            return -1;
        place = static_cast<int>(i);
    }
    return place;
}

/// N of a copy's name "Sheet<N>", or -1.
qint64 copyNumber(const QString& name) {
    bool ok = false;
    const qint64 number =
        name.startsWith(QLatin1String("Sheet")) ? name.mid(5).toLongLong(&ok) : qint64(-1);
    return ok && number >= 0 && name == QStringLiteral("Sheet") + QString::number(number) ? number
                                                                                          : -1;
}

/// The last sheet form of a document as its copies share it: the second copy without its
/// block, and where a copy's own lines and texts go among its own.
class CopyFrame {
  public:
    /// From the second copy `copy` (read with the place block) and the place block as read.
    bool take(Sheet copy, const Sheet& placeBlock) {
        const int line = onlyPlaceOf(copy.lines, placeBlock.lines[0], sameLine);
        const int text = onlyPlaceOf(copy.texts, placeBlock.texts[0], sameText);
        if (line < 0 || text < 0)
            return false;
        frame_ = std::move(copy);
        frame_.lines.erase(frame_.lines.begin() + line);
        frame_.texts.erase(frame_.texts.begin() + text);
        linePlace_ = line;
        textPlace_ = text;
        return true;
    }

    /// A copy named `name`, numbered `number`, with the lines and texts of its block.
    Sheet copy(const QString& name, int number, Sheet&& block) const {
        Sheet sheet;
        sheet.name = name;
        sheet.number = number;
        sheet.pageSize = frame_.pageSize;
        sheet.hasPrintRegion = frame_.hasPrintRegion;
        sheet.regionX1 = frame_.regionX1;
        sheet.regionY1 = frame_.regionY1;
        sheet.regionX2 = frame_.regionX2;
        sheet.regionY2 = frame_.regionY2;
        insertAt(sheet.lines, frame_.lines, linePlace_, std::move(block.lines));
        insertAt(sheet.texts, frame_.texts, textPlace_, std::move(block.texts));
        return sheet;
    }

  private:
    template <typename Item>
    static void insertAt(std::vector<Item>& out, const std::vector<Item>& frame, int place,
                         std::vector<Item>&& block) {
        out.reserve(frame.size() + block.size());
        out.insert(out.end(), frame.begin(), frame.begin() + place);
        out.insert(out.end(), std::make_move_iterator(block.begin()),
                   std::make_move_iterator(block.end()));
        out.insert(out.end(), frame.begin() + place, frame.end());
    }

    Sheet frame_;
    int linePlace_ = 0;
    int textPlace_ = 0;
};

/// The sheets of a document made of `parts` composed as readDocument() tells; false when the
/// document is not made as that expects (it is then to be read whole).
bool composeSheets(SchematicReader& reader, const DocumentParts& parts, Schematic& schematic) {
    const int markers = markerLineCount(parts.canvas);
    const int count = parts.blocks.size();
    if (count < markers + 3)
        return false;
    // A block's last record ends its line: its bytes end where the canvas's next line begins.
    for (const QByteArray& block : parts.blocks) {
        if (!block.isEmpty() && !block.endsWith('\n'))
            return false;
    }
    // The document up to its second copy of the last sheet form, which holds the place block.
    DocumentParts head{parts.canvas, parts.blocks.mid(0, markers + 1), parts.board};
    head.blocks.append(QByteArray(kPlaceBlock));
    const ExpandedCanvas headDocument = assembleDocument(head);
    QString error;
    Schematic read;
    if (headDocument.placed != markers + 2 || headDocument.copies != 2 ||
        !reader.read(headDocument.document, read, error) ||
        read.sheets.size() != static_cast<size_t>(markers + 2))
        return false;
    const auto blockOf = [&](const QByteArray& bytes, Sheet& block) {
        return reader.readRecords(replaceBoardPlaceholder(sheetBlockLines(bytes), parts.board),
                                  read, block, error);
    };
    Sheet placeBlock;
    CopyFrame frame;
    if (!blockOf(QByteArray(kPlaceBlock), placeBlock) || placeBlock.lines.size() != 1 ||
        placeBlock.texts.size() != 1 || !frame.take(read.sheets.back(), placeBlock))
        return false;
    // The copies are numbered one after another (their names "Sheet<N>" too), and the first,
    // made as the others are, is the one read.
    const Sheet& first = read.sheets[markers];
    const qint64 firstName = copyNumber(first.name);
    Sheet firstBlock;
    if (firstName < 0 || copyNumber(read.sheets.back().name) != firstName + 1 ||
        read.sheets.back().number != qint64(first.number) + 1 ||
        !blockOf(parts.blocks[markers], firstBlock) ||
        !sameSheet(frame.copy(first.name, first.number, std::move(firstBlock)), first))
        return false;
    const int firstNumber = first.number;
    // A number past the largest int is no number to the reader (it numbers such a sheet by its
    // place): documents that far are read whole.
    if (qint64(firstNumber) + (count - markers - 1) > std::numeric_limits<int>::max())
        return false;
    read.sheets.pop_back();
    read.sheets.reserve(static_cast<size_t>(count));
    for (int b = markers + 1; b < count; ++b) {
        const int step = b - markers;
        Sheet block;
        if (!blockOf(parts.blocks[b], block))
            return false;
        read.sheets.push_back(
            frame.copy(QStringLiteral("Sheet") + QString::number(firstName + step),
                       firstNumber + step, std::move(block)));
    }
    setComputedFields(read);
    schematic = std::move(read);
    return true;
}

}  // namespace

ExpandedCanvas assembleDocument(const DocumentParts& parts) {
    ExpandedCanvas expanded = expandCanvas(parts.canvas, parts.blocks);
    expanded.document = replaceBoardPlaceholder(expanded.document, parts.board);
    return expanded;
}

DocumentReading readDocument(SchematicReader& reader, const DocumentParts& parts,
                             const QByteArray& document, Schematic& schematic, QString& error) {
    if (composeSheets(reader, parts, schematic))
        return DocumentReading::Composed;
    return reader.read(document, schematic, error) ? DocumentReading::Whole
                                                   : DocumentReading::Failed;
}

DocumentReading readDocument(SchematicReader& reader, const DocumentParts& parts,
                             Schematic& schematic, QString& error) {
    if (composeSheets(reader, parts, schematic))
        return DocumentReading::Composed;
    return reader.read(assembleDocument(parts).document, schematic, error)
               ? DocumentReading::Whole
               : DocumentReading::Failed;
}

}  // namespace pcad

}  // namespace bom2eskd
