#include "model/title_block.h"

#include <QHash>

namespace bom2eskd {

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

const std::vector<CaptionField>& captionFields() {
    static const std::vector<CaptionField> table = {
        {"Наименование", "Title"},  {"Организация", "Company Name"},
        {"Разраб.", "Drawn By"},    {"Пров.", "Checked By"},
        {"Утв.", "Approved By"},    {"Дата", "Date"},
        {"Лит.", "Лит."},           {"Т. контр.", "Т. контр."},
        {"Н. контр.", "Н. контр."}, {"Перв. примен.", "Перв. примен."},
        {"Справ. №", "Справ. №"},   {"Плата", nullptr},
    };
    return table;
}

bool isTitleBlockCaption(const QString& caption) {
    for (const CaptionField& entry : captionFields()) {
        if (caption == QString::fromUtf8(entry.caption))
            return true;
    }
    return false;
}

QString TitleBlockValues::value(const QString& caption) const {
    const auto found = values.find(caption);
    return found == values.end() ? QString() : found->second;
}

std::vector<TitleBlockValues> titleBlocksFromProject(const std::vector<BomDocument>& documents) {
    std::vector<TitleBlockValues> blocks(documents.size());
    for (size_t b = 0; b < documents.size(); ++b)
        blocks[b].decimalNumber = documents[b].decimalNumber;
    // Blocks 2 to n stand in their parents' reports; the first parent in project order names
    // them (its first line that names the block), a parent other than the block and of another
    // number. The top-level block stands in none. One pass over the reports in project order:
    // the first line met that may name a block is the one.
    QHash<QString, std::vector<size_t>> blocksByNumber;
    for (size_t b = 1; b < documents.size(); ++b)
        blocksByNumber[documents[b].decimalNumber].push_back(b);
    std::vector<bool> named(documents.size(), false);
    size_t unnamed = documents.empty() ? 0 : documents.size() - 1;
    for (size_t parent = 0; parent < documents.size() && unnamed > 0; ++parent) {
        const QString& parentNumber = documents[parent].decimalNumber;
        for (const Element& element : documents[parent].elements) {
            const auto found = blocksByNumber.constFind(element.supplyDocument);
            if (found == blocksByNumber.constEnd())
                continue;
            for (const size_t b : found.value()) {
                if (named[b] || b == parent || documents[b].decimalNumber == parentNumber)
                    continue;
                if (!element.name.isEmpty())
                    blocks[b].values[u("Наименование")] = element.name;
                blocks[b].values[u("Перв. примен.")] = parentNumber;
                named[b] = true;
                --unnamed;
            }
        }
    }
    return blocks;
}

void applyDocumentTitleBlocks(const std::vector<BomDocument>& documents,
                              std::vector<TitleBlockValues>& blocks) {
    for (size_t b = 0; b < documents.size() && b < blocks.size(); ++b) {
        for (const auto& given : documents[b].titleBlock) {
            if (!given.second.isEmpty() && blocks[b].value(given.first).isEmpty())
                blocks[b].values[given.first] = given.second;
        }
    }
}

}  // namespace bom2eskd
