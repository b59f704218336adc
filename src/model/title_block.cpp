#include "model/title_block.h"

#include <QHash>

#include "base/cp1251_codec.h"
#include "base/files.h"
#include "base/run_log.h"

namespace bom2eskd {

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

/// The section of the netlists' field names.
const char kFields[] = "fields";

}  // namespace

const QStringList& titleBlockCaptions() {
    static const QStringList captions = {u("Разраб."),       u("Пров."),    u("Т. контр."),
                                         u("Н. контр."),     u("Утв."),     u("Организация"),
                                         u("Лит."),          u("Дата"),     u("Наименование"),
                                         u("Перв. примен."), u("Справ. №"), u("Плата")};
    return captions;
}

const QStringList& fieldRoleKeys() {
    static const QStringList keys = {u("Вид"),        u("Наименование"), u("Документ"),
                                     u("Примечание"), u("Подбор"),       u("Исключение")};
    return keys;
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

bool readTitleBlockFile(RunLog& log, const QString& path, const QStringList& blocks,
                        TitleBlockFile& file) {
    file = TitleBlockFile();
    QByteArray content;
    if (!files::readTextFile(path, content)) {
        log.error(u("Не могу открыть \"") + path + u("\" файл основной надписи;"));
        return false;
    }
    log.emptyLine();
    log.line(u("Открываем \"") + path + u("\" файл основной надписи;"));
    log.start();
    const bool utf8 = content.startsWith("\xEF\xBB\xBF");
    if (utf8)
        content.remove(0, 3);
    files::LineReader reader(content);
    QByteArray bytes;
    int lineNumber = 0;
    QString section;  // empty: before the first section
    bool sectionKnown = false;
    const auto warn = [&](const QString& why) {
        log.warning(u("Файл \"") + path + u("\", строка ") + QString::number(lineNumber) + u(": ") +
                    why + QLatin1Char(';'));
    };
    while (reader.next(bytes)) {
        ++lineNumber;
        QString line = utf8 ? QString::fromUtf8(bytes) : windows1251()->toUnicode(bytes);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3) {
                warn(u("строка не понята: \"") + line + QLatin1Char('"'));
                section.clear();
                sectionKnown = false;
                continue;
            }
            section = line.mid(1, line.size() - 2).trimmed();
            sectionKnown = section == QLatin1String("*") || section == QLatin1String(kFields) ||
                           blocks.contains(section);
            if (!sectionKnown)
                warn(u("неизвестный блок \"") + section + QLatin1Char('"'));
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || section.isEmpty()) {
            warn(u("строка не понята: \"") + line + QLatin1Char('"'));
            continue;
        }
        if (!sectionKnown)
            continue;  // the section's own line was warned about
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (section == QLatin1String(kFields)) {
            if (!fieldRoleKeys().contains(key)) {
                warn(u("неизвестная роль поля \"") + key + QLatin1Char('"'));
                continue;
            }
            file.fieldNames[key] = value;
            log.line(QStringLiteral("   [") + section + QStringLiteral("] ") + key +
                     QStringLiteral(" = ") + value);
            continue;
        }
        if (!titleBlockCaptions().contains(key)) {
            warn(u("неизвестный ключ \"") + key + QLatin1Char('"'));
            continue;
        }
        if (section == QLatin1String("*"))
            file.everyBlock[key] = value;
        else
            file.byBlock[section][key] = value;
        log.line(QStringLiteral("   [") + section + QStringLiteral("] ") + key +
                 QStringLiteral(" = ") + value);
    }
    log.end();
    return true;
}

void applyTitleBlockFile(const TitleBlockFile& file, std::vector<TitleBlockValues>& blocks) {
    for (TitleBlockValues& block : blocks) {
        for (const auto& given : file.everyBlock) {
            if (block.value(given.first).isEmpty())
                block.values[given.first] = given.second;
        }
        const auto own = file.byBlock.find(block.decimalNumber);
        if (own == file.byBlock.end())
            continue;
        for (const auto& given : own->second)
            block.values[given.first] = given.second;
    }
}

void applySchematicValues(const std::map<QString, QString>& schematic, TitleBlockValues& block) {
    for (const auto& given : schematic) {
        if (!given.second.isEmpty() && block.value(given.first).isEmpty())
            block.values[given.first] = given.second;
    }
}

}  // namespace bom2eskd
