#include "model/bom_document.h"

#include <QHash>
#include <QTextCodec>

#include <cstring>
#include <utility>

#include "base/cp1251_codec.h"
#include "base/encoding_check.h"
#include "base/files.h"
#include "base/run_log.h"
#include "model/text_pool.h"

namespace bom2eskd {

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const char* const kReadingHelp[] = {
    R"x(#########################################################################)x",
    R"x(###      Считываем содержимое *.bom - файлов, перечисленных выше      ###)x",
    R"x(#########################################################################)x",
    R"x(### Справочная информация :                                           ###)x",
    R"x(###                                                                   ###)x",
    R"x(###    Как показывает практика, недостаточно указывать на             ###)x",
    R"x(### принципиальной схеме только покупные изделия, обозначенные        ###)x",
    R"x(### позиционными обозначениями. Существуют покупные изделия, которые  ###)x",
    R"x(### не фигурируют в схеме, но фигурируют в сборке и спецификации      ###)x",
    R"x(### (экраны, колпачки для соединителей и др..).                       ###)x",
    R"x(###    Если придерживаться классических правил, то как показывает     ###)x",
    R"x(### практика, легко забыть включить в заказ эти покупные изделия.     ###)x",
    R"x(### Удобно создавать малозаметное УГО для таких элементов (в виде     ###)x",
    R"x(### точки) и располагать их, скажем, в левом нижнем углу первой       ###)x",
    R"x(### страницы схемы на рамке. В этом случае, элементы фигурируют       ###)x",
    R"x(### в *.bom - файлах.                                                 ###)x",
    R"x(###    Существует и обратный случай, когда элемент на схеме не        ###)x",
    R"x(### является покупным (паяные контакты, контрольные точки). В этом    ###)x",
    R"x(### случае, хоть элемент и фигурирует в *.bom - файле, но не должен   ###)x",
    R"x(### проявляться в перечне, спецификации, ведомости покупных.          ###)x",
    R"x(###    Для выше приведённых случаев, зарезервированы следующие        ###)x",
    R"x(### буквосочетания позиционных обозначений:                           ###)x",
    R"x(### "KT" - Контрольные точки (так обозначаются в некоторых            ###)x",
    R"x(###      нормоконтролях) не фигурируют в текстовых документах;        ###)x",
    R"x(### "0" - "9" (позиционные обозначения, начинающиеся с цифры) -       ###)x",
    R"x(###      Паяные контакты не фигурируют в текстовых документах;        ###)x",
    R"x(### "REF", "REF_P", "REF_G"  - Реперные знаки (приходится             ###)x",
    R"x(###      указывать на схемах, иначе P-CAD ругается при                ###)x",
    R"x(###      проверке нетлистов) не фигурируют в текстовых документах;    ###)x",
    R"x(### "UNUZED" - Не фигурируют в текстовых документах                   ###)x",
    R"x(### "COMPO" - Под элементы, которые должны фигурировать в             ###)x",
    R"x(###      спецификации и ведомости покупных, и не должны фигурировать  ###)x",
    R"x(###      в перечне элементов (экраны, колпачки, радиаторы, крепёж..). ###)x",
    R"x(#########################################################################)x",
};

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

/// The number of LFs in the text (memchr finds them many bytes at a time).
size_t lineEnds(const QByteArray& text) {
    size_t count = 0;
    const char* at = text.constData();
    const char* const end = at + text.size();
    while ((at = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at))))) {
        ++count;
        ++at;
    }
    return count;
}

/// How many characters of a block's listing are gathered before they are written: the
/// listing goes to the log a piece at a time, in one buffer used again for every piece
/// (a whole listing at once would take fresh memory of its size, twice, for every block).
constexpr int kListingPiece = 16384;

/// Reads one report into `document`, its texts shared through `texts`; false when it cannot be
/// opened.
bool readReport(RunLog& log, const ProjectEntry& entry, TextPool& texts, BomDocument& document,
                const NetlistReader& netlists, bool& whole) {
    QByteArray content;
    const bool opened = files::readTextFile(entry.bomPath, content);
    log.emptyLine();
    log.line(QString(73, QLatin1Char('-')));
    if (!opened) {
        log.error(u("Не могу открыть \"") + entry.bomPath + u("\" файл;"));
        return false;
    }
    log.line(u("Открываем \"") + entry.bomPath + u("\" файл;"));
    if (entry.format == BomFormat::Kicad) {
        // A netlist is UTF-8 by its format, and read whole as a tree.
        if (!netlists || !netlists(log, entry, content, document.elements))
            whole = false;
        log.line(u("Закрываем \"") + entry.bomPath + u("\" файл;"));
        return true;
    }
    encoding::warnIfUtf8(log, entry.bomPath, content);
    files::LineReader reader(content);
    document.elements.reserve(document.elements.size() + lineEnds(content) + 1);
    const char* bytes = nullptr;
    int size = 0;
    while (reader.next(bytes, size)) {
        Element element =
            Element::fromReportBytes(bytes, size, entry.decimalNumber, entry.format, log, &texts);
        if (element.status == ElementStatus::Accepted)
            document.elements.push_back(std::move(element));
        else
            log.line(u("   Удаляем элемент :  ") + element.toLogText());
    }
    log.line(u("Закрываем \"") + entry.bomPath + u("\" файл;"));
    return true;
}

}  // namespace

bool readBomDocuments(RunLog& log, const std::vector<ProjectEntry>& entries,
                      std::vector<BomDocument>& documents, const NetlistReader& netlists,
                      bool* whole) {
    bool allWhole = true;
    log.emptyLine();
    for (const char* helpLine : kReadingHelp)
        log.line(u(helpLine));
    log.emptyLine();
    log.start();
    TextPool texts;  // the reports share their components' texts
    for (const ProjectEntry& entry : entries) {
        BomDocument document;
        document.decimalNumber = entry.decimalNumber;
        if (!readReport(log, entry, texts, document, netlists, allWhole))
            return false;
        documents.push_back(std::move(document));
    }
    log.end();
    if (whole)
        *whole = allWhole;
    log.emptyLine();
    log.banner();
    log.line(u("###      Перечисленные ниже элементы будут подвергнуты сортировке     ###"));
    log.banner();
    log.emptyLine();
    log.start();
    QString listing;
    listing.reserve(2 * kListingPiece);
    for (const BomDocument& document : documents) {
        // A block's listing: its heading, a line per element and an empty line, written a
        // piece of whole lines at a time.
        listing += u("Элементы, входящие в сборку : ");
        listing += document.decimalNumber;
        for (const Element& element : document.elements) {
            if (listing.size() >= kListingPiece) {
                log.lines(listing);
                listing.resize(0);  // keeps the buffer
            } else {
                listing += QLatin1Char('\n');
            }
            listing += QStringLiteral("   ");
            element.appendListText(listing);
        }
        listing += QLatin1Char('\n');
        log.lines(listing);
        listing.resize(0);
    }
    log.end();
    return true;
}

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
        quint32 quantity;
        int chain;
    };
    std::vector<Item> work;
    work.reserve(documents[0].elements.size());
    for (const Element& element : documents[0].elements) {
        if (element.inSpecification)
            work.push_back({&element, element.quantity, -1});
    }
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
        const quint32 copies = item.quantity;
        log.line(u("В сборку \"") + element.decimalNumber + QLatin1Char('"'));
        log.line(u("   входит блок \"") + element.name + QStringLiteral("   ") +
                 element.supplyDocument + u("\"   в количестве ") + QString::number(copies) +
                 u(" экз."));
        log.line(u("   Содержимое блока будет включено в соответствующем количестве."));
        if (copies != 0) {
            chains.push_back({item.chain, block});
            const int node = static_cast<int>(chains.size()) - 1;
            for (const Element& inner : documents[block].elements) {
                if (inner.inSpecification)
                    work.push_back({&inner, inner.quantity * copies, node});
            }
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
