#include "input/reports.h"

#include <QFileInfo>

#include <utility>

#include "base/files.h"
#include "base/run_log.h"
#include "input/formats.h"
#include "model/text_pool.h"

namespace bom2eskd {

namespace input {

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

/// How many characters of a block's listing are gathered before they are written: the
/// listing goes to the log a piece at a time, in one buffer used again for every piece
/// (a whole listing at once would take fresh memory of its size, twice, for every block).
constexpr int kListingPiece = 16384;

/// Reads one report into `document`, its texts shared through `texts`, taking its bytes from
/// what is left of the reports' limit (`left`); false when it cannot be read.
bool readReport(RunLog& log, const ProjectEntry& entry, TextPool& texts,
                const ReadingOptions& options, BomDocument& document, qint64& left) {
    QByteArray content;
    const files::ReadResult read = files::readTextFile(entry.bomPath, content, left);
    log.emptyLine();
    log.line(QString(73, QLatin1Char('-')));
    if (read != files::ReadResult::Read) {
        // Past the limit alone, or past what the reports before it left of it.
        const bool alone = QFileInfo(entry.bomPath).size() > files::kInputLimit;
        QString why = files::whyNotRead(read, alone ? files::kInputLimit : left);
        if (read == files::ReadResult::TooLarge && !alone)
            why += u(", оставшихся от %1 байт на все отчёты проекта").arg(files::kInputLimit);
        log.cannotOpen(entry.bomPath, " файл", why);
        return false;
    }
    left -= content.size();
    log.opening(entry.bomPath);
    ReportReading reading(log, entry.bomPath, entry.decimalNumber, texts, document.elements,
                          options);
    entry.format->read(content, reading);
    document.titleBlock = reading.titleBlock();
    document.readWhole = reading.whole();
    log.closing(entry.bomPath, " файл;");
    if (!entry.decimalNumber.isEmpty())
        return true;
    // A board given alone: its own decimal number names it.
    if (!decimalNumberAllowed(reading.ownDecimalNumber())) {
        log.error(u("Децимальный номер платы \"") + reading.ownDecimalNumber() + u("\" (") +
                  entry.bomPath +
                  u(") пуст или содержит недопустимые символы; задайте его ключом --number или "
                    "в комментарии 1 основной надписи схемы;"));
        return false;
    }
    document.decimalNumber = reading.ownDecimalNumber();
    for (Element& element : document.elements)
        element.decimalNumber = document.decimalNumber;
    return true;
}

}  // namespace

bool readReports(RunLog& log, const std::vector<ProjectEntry>& entries,
                 std::vector<BomDocument>& documents, const ReadingOptions& options) {
    log.openSection(kReadingHelp);
    TextPool texts;                    // the reports share their components' texts
    qint64 left = files::kInputLimit;  // the reports together are an input too
    for (const ProjectEntry& entry : entries) {
        BomDocument document;
        document.decimalNumber = entry.decimalNumber;
        if (!readReport(log, entry, texts, options, document, left))
            return false;
        documents.push_back(std::move(document));
    }
    log.end();
    log.openSection("###      Перечисленные ниже элементы будут подвергнуты сортировке     ###");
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

}  // namespace input

}  // namespace bom2eskd
