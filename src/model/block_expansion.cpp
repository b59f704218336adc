#include "model/block_expansion.h"

#include <QHash>

#include <limits>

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

/// How many items the expansion of the top block puts in its list, the block references it
/// replaces included: exact for a hierarchy without cycles, where a block makes the same items
/// wherever it is copied (a reference to a block already being expanded stays one item); held
/// at the largest size_t. Each block is counted once, so this costs a pass over the reports,
/// however many copies there are.
size_t expansionSize(const std::vector<BomDocument>& documents,
                     const QHash<QString, int>& blockByNumber) {
    constexpr size_t kMost = std::numeric_limits<size_t>::max();
    enum State { Unseen, Open, Counted };
    std::vector<State> state(documents.size(), Unseen);
    std::vector<size_t> size(documents.size(), 0);
    // Depth first without recursion (a hierarchy may be as deep as the project is long): each
    // frame is a block and the next of its elements to count.
    struct Frame {
        int block;
        size_t next;
    };
    std::vector<Frame> stack{{0, 0}};
    state[0] = Open;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const std::vector<Element>& elements = documents[frame.block].elements;
        if (frame.next == elements.size()) {
            state[frame.block] = Counted;
            const int done = frame.block;
            stack.pop_back();
            if (!stack.empty()) {
                Frame& parent = stack.back();
                const size_t items = size[done] == kMost ? kMost : size[done] + 1;
                size_t& total = size[parent.block];
                total = total > kMost - items ? kMost : total + items;
                ++parent.next;
            }
            continue;
        }
        // The element itself, and the block it refers to when it is expanded (counted first).
        const Element& element = elements[frame.next];
        if (!element.inSpecification) {  // listed in the parts list alone: not expanded
            ++frame.next;
            continue;
        }
        const auto found = blockByNumber.constFind(element.supplyDocument);
        size_t items = 1;
        if (found != blockByNumber.constEnd() && state[found.value()] != Open &&
            element.quantity != 0) {
            if (state[found.value()] == Unseen) {
                state[found.value()] = Open;
                stack.push_back({found.value(), 0});
                continue;
            }
            items = size[found.value()] == kMost ? kMost : size[found.value()] + 1;
        }
        size_t& total = size[frame.block];
        total = total > kMost - items ? kMost : total + items;
        ++frame.next;
    }
    return size[0];
}

}  // namespace

Expansion expandBlocks(RunLog& log, const std::vector<BomDocument>& documents,
                       std::vector<ExpandedElement>& purchased) {
    log.openSection(kExpansionHeader);
    if (documents.empty()) {
        log.end();
        return Expansion::Whole;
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
    const auto tooLarge = [&log] {
        log.error(u("Иерархия блоков при раскрытии даёт больше %1 элементов; ведомость "
                    "покупных и её списки не записаны;")
                      .arg(kLargestExpansion));
    };
    const size_t size = expansionSize(documents, blockByNumber);
    if (size > kLargestExpansion) {
        tooLarge();
        log.end();
        return Expansion::TooLarge;
    }
    // The scanned list holds stand-ins (the document element, its multiplied quantity, its
    // chain); elements are copied only into the purchased list, once they are final.
    struct Item {
        const Element* element;
        quint64 quantity;
        int chain;
    };
    std::vector<Item> work;
    work.reserve(size);  // all of it without a cycle
    for (const Element& element : documents[0].elements) {
        if (element.inSpecification)
            work.push_back({&element, element.quantity, -1});
    }
    Expansion result = Expansion::Whole;
    // Per block: the expansions and cyclic references met, and the copies of the expansions
    // past those listed.
    struct Met {
        quint64 expansions = 0;
        quint64 cycles = 0;
        quint64 unlistedCopies = 0;
    };
    std::vector<Met> met(documents.size());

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
            if (++met[block].cycles <= kListedBlockExpansions)
                log.error(u("Циклическое включение блока \"") + element.supplyDocument +
                          u("\" в сборку \"") + element.decimalNumber +
                          u("\"; содержимое блока не включается;"));
            if (result == Expansion::Whole)
                result = Expansion::CycleLeftOut;
            work[kept++] = item;
            continue;
        }
        const quint64 copies = item.quantity;
        const bool listed = ++met[block].expansions <= kListedBlockExpansions;
        if (listed) {
            log.line(u("В сборку \"") + element.decimalNumber + QLatin1Char('"'));
            log.line(u("   входит блок \"") + element.name + QStringLiteral("   ") +
                     element.supplyDocument + u("\"   в количестве ") + quantityText(copies) +
                     u(" экз."));
            log.line(u("   Содержимое блока будет включено в соответствующем количестве."));
        } else {
            met[block].unlistedCopies = addedQuantity(met[block].unlistedCopies, copies);
        }
        if (copies != 0) {
            const std::vector<Element>& inner = documents[block].elements;
            // Only a cycle can make more items than counted in advance.
            if (inner.size() > kLargestExpansion - work.size()) {
                tooLarge();
                result = Expansion::TooLarge;
                break;
            }
            chains.push_back({item.chain, block});
            const int node = static_cast<int>(chains.size()) - 1;
            for (const Element& element : inner) {
                if (element.inSpecification)
                    work.push_back({&element, multipliedQuantity(element.quantity, copies), node});
            }
        }
        if (listed)
            log.emptyLine();
    }
    for (size_t block = 0; block < met.size(); ++block) {
        const Met& m = met[block];
        const QString& number = documents[block].decimalNumber;
        if (m.expansions > kListedBlockExpansions) {
            log.line(u("Ещё %1 включений блока \"%2\" (в количестве %3 экз. всего) не "
                       "перечислены: перечисляются первые %4;")
                         .arg(m.expansions - kListedBlockExpansions)
                         .arg(number, quantityText(m.unlistedCopies))
                         .arg(kListedBlockExpansions));
            log.emptyLine();
        }
        if (m.cycles > kListedBlockExpansions)
            log.error(u("Ещё %1 циклических включений блока \"%2\" не перечислены: "
                        "перечисляются первые %3;")
                          .arg(m.cycles - kListedBlockExpansions)
                          .arg(number)
                          .arg(kListedBlockExpansions));
    }
    if (result != Expansion::TooLarge) {
        purchased.reserve(purchased.size() + kept);
        for (size_t k = 0; k < kept; ++k)
            purchased.push_back({work[k].element, work[k].quantity});
    }
    log.end();
    return result;
}

Expansion expandBlocks(RunLog& log, const std::vector<BomDocument>& documents,
                       std::vector<Element>& purchased) {
    std::vector<ExpandedElement> expanded;
    const Expansion whole = expandBlocks(log, documents, expanded);
    purchased.reserve(purchased.size() + expanded.size());
    for (const ExpandedElement& item : expanded) {
        purchased.push_back(*item.element);
        purchased.back().quantity = item.quantity;
    }
    return whole;
}

}  // namespace bom2eskd
