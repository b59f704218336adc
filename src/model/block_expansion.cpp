#include "model/block_expansion.h"

#include <QHash>

#include "base/run_log.h"

namespace bom2eskd {

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const char* const kExpansionHeader[] = {
    R"x(#########################################################################)x",
    R"x(###   В список включается содержимое блоков (для ведомости покупных)  ###)x",
    R"x(#########################################################################)x",
    R"x(### Справочная информация :                                           ###)x",
    R"x(###                                                                   ###)x",
    R"x(### Предполагается, что нужно составить ведомость покупных, в которую ###)x",
    R"x(### войдут все покупные элементы, перечисленные во всех     *.bom -   ###)x",
    R"x(### файлах, подключенных к проекту, в соответствующем количестве.     ###)x",
    R"x(#########################################################################)x",
};

/// A quantity as the log names it: the number, or "более N" past the largest one printed.
QString quantityText(quint64 quantity) {
    if (quantity > kLargestQuantity)
        return u("более ") + QString::number(kLargestQuantity);
    return QString::number(quantity);
}

}  // namespace

bool expandBlocks(RunLog& log, const std::vector<BomDocument>& documents,
                  std::vector<ExpandedElement>& purchased) {
    log.emptyLine();
    for (const char* headerLine : kExpansionHeader)
        log.line(u(headerLine));
    log.emptyLine();
    log.start();
    if (documents.empty()) {
        log.end();
        return true;
    }

    // Blocks that can be referenced: documents 1 to n-1, the earliest of equal numbers.
    QHash<QString, int> blockByNumber;
    for (int j = static_cast<int>(documents.size()) - 1; j >= 1; --j)
        blockByNumber.insert(documents[j].decimalNumber, j);

    // Every element remembers the chain of blocks it was expanded from, as a node of a tree
    // of expansions: a reference to a block already on its chain is a cycle.
    struct ChainNode {
        int parent;
        int block;
    };
    std::vector<ChainNode> chains;
    // The scanned list holds stand-ins (the document element, its multiplied quantity, its
    // chain); elements are copied only into the purchased list, once they are final.
    struct Item {
        const Element* element;
        quint64 quantity;
        int chain;
    };
    std::vector<Item> work;
    work.reserve(documents[0].elements.size());
    for (const Element& element : documents[0].elements)
        work.push_back({&element, element.quantity, -1});
    bool whole = true;

    // One forward scan: after a replacement everything before the current position is
    // already ordinary, so continuing there equals restarting from the first element. The
    // items kept move to the front of the list as the scan passes them.
    size_t kept = 0;
    for (size_t i = 0; i < work.size(); ++i) {
        const Item item = work[i];
        const Element& element = *item.element;
        const auto found = blockByNumber.constFind(element.supplyDocument);
        if (found == blockByNumber.constEnd()) {
            work[kept++] = item;
            continue;
        }
        const int block = found.value();
        bool cycle = false;
        for (int node = item.chain; node >= 0 && !cycle; node = chains[node].parent)
            cycle = chains[node].block == block;
        if (cycle) {
            log.error(u("Циклическое включение блока \"") + element.supplyDocument +
                      u("\" в сборку \"") + element.decimalNumber +
                      u("\"; содержимое блока не включается;"));
            whole = false;
            work[kept++] = item;
            continue;
        }
        const quint64 copies = item.quantity;
        log.line(u("В сборку \"") + element.decimalNumber + QLatin1Char('"'));
        log.line(u("   входит блок \"") + element.name + QStringLiteral("   ") +
                 element.supplyDocument + u("\"   в количестве ") + quantityText(copies) +
                 u(" экз."));
        log.line(u("   Содержимое блока будет включено в соответствующем количестве."));
        if (copies != 0) {
            chains.push_back({item.chain, block});
            const int node = static_cast<int>(chains.size()) - 1;
            for (const Element& inner : documents[block].elements)
                work.push_back({&inner, multipliedQuantity(inner.quantity, copies), node});
        }
        log.emptyLine();
    }
    purchased.reserve(purchased.size() + kept);
    for (size_t k = 0; k < kept; ++k)
        purchased.push_back({work[k].element, work[k].quantity});
    log.end();
    return whole;
}

bool expandBlocks(RunLog& log, const std::vector<BomDocument>& documents,
                  std::vector<Element>& purchased) {
    std::vector<ExpandedElement> expanded;
    const bool whole = expandBlocks(log, documents, expanded);
    purchased.reserve(purchased.size() + expanded.size());
    for (const ExpandedElement& item : expanded) {
        purchased.push_back(*item.element);
        purchased.back().quantity = item.quantity;
    }
    return whole;
}

}  // namespace bom2eskd
