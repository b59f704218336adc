/*
 * Turns an INI-style text file into three maps and merges two of them into the title blocks of a
 * project. The reader goes line by line, and the latest section heading decides which map a "key =
 * value" line goes to. Lines it cannot use are logged and skipped, so only an unreadable file
 * makes the reading fail. The merge is a separate later step that needs the filled maps and
 * changes the blocks in place.
 */
#include "input/title_block_file.h"

#include "base/cp1251_codec.h"
#include "base/files.h"
#include "base/run_log.h"

namespace bom2eskd {

namespace input {

namespace {

/// The section of the netlists' field names.
const char kFields[] = "fields";

QString u(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

const QStringList& fieldRoleKeys() {
    static const QStringList keys = {u("Вид"),        u("Наименование"), u("Документ"),
                                     u("Примечание"), u("Подбор"),       u("Исключение")};
    return keys;
}

bool readTitleBlockFile(RunLog& log, const QString& path, const QStringList& blocks,
                        TitleBlockFile& file) {
    file = TitleBlockFile();
    QByteArray content;
    const files::ReadResult read = files::readTextFile(path, content);
    if (read != files::ReadResult::Read) {
        log.cannotOpen(path, " файл основной надписи", files::whyNotRead(read));
        return false;
    }
    log.emptyLine();
    log.opening(path, " файл основной надписи;");
    log.start();
    // The mark decides the decoding of every line. It is cut off before the lines are split,
    // otherwise the first line would not start with "[" or ";".
    const bool utf8 = content.startsWith("\xEF\xBB\xBF");
    if (utf8)
        content.remove(0, 3);
    files::LineReader reader(content);
    QByteArray bytes;
    int lineNumber = 0;
    // With `sectionKnown` this gives three states: no section (each entry is warned about), an
    // unknown section (entries are skipped silently) and a known one (entries are taken).
    QString section;  // empty: before the first section
    bool sectionKnown = false;
    // Captures by reference, so each warning carries the current line number; blank and comment
    // lines are counted too.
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
            // The length check rejects "[]", which has no name between its brackets.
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
        // Rejects a line without "=" (-1) and one with nothing before it (0). The first "=" splits
        // the line, so "A = B=C" gives the key "A" and the value "B=C".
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
            // A repeated key replaces the earlier value, and an empty value is stored too.
            file.fieldNames[key] = value;
            log.line(QStringLiteral("   [") + section + QStringLiteral("] ") + key +
                     QStringLiteral(" = ") + value);
            continue;
        }
        if (!isTitleBlockCaption(key)) {
            warn(u("неизвестный ключ \"") + key + QLatin1Char('"'));
            continue;
        }
        if (section == QLatin1String("*"))
            file.everyBlock[key] = value;
        else
            file.byBlock[section][key] = value;
        log.line(QStringLiteral("   [") + section + QStringLiteral("] ") + key +
                 QStringLiteral(" = ") + value);
        if (value.contains(QLatin1Char('"'))) {
            log.warning(u("Файл \"") + path + u("\", строка ") + QString::number(lineNumber) +
                        u(": ") + quoteWarning(value));
        }
    }
    log.end();
    return true;
}

void applyTitleBlockFile(const TitleBlockFile& file, std::vector<TitleBlockValues>& blocks) {
    for (TitleBlockValues& block : blocks) {
        // Must run before the block's own section: with "A" from the project, "B" from "[*]" and
        // "C" from the own section, "A" stays here and "C" then replaces it.
        for (const auto& given : file.everyBlock) {
            if (block.value(given.first).isEmpty())
                block.values[given.first] = given.second;
        }
        const auto own = file.byBlock.find(block.decimalNumber);
        if (own == file.byBlock.end())
            continue;
        // Assigned without a test for emptiness, so "KEY =" in a block's own section blanks that
        // value.
        for (const auto& given : own->second)
            block.values[given.first] = given.second;
    }
}

}  // namespace input

}  // namespace bom2eskd
