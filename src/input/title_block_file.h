#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

#include "model/title_block.h"

namespace bom2eskd {

class RunLog;

namespace input {

/// The keys of the title-block file's section "[fields]", one per role of a netlist's fields
/// (kind, name, supply document, note, adjust mark, exclusion from the parts list): "Вид",
/// "Наименование", "Документ", "Примечание", "Подбор", "Исключение".
const QStringList& fieldRoleKeys();

/// What a title-block file gives: the values of its section "[*]" and those of each block's
/// section, by decimal number; and the field names of its section "[fields]" by role key.
struct TitleBlockFile {
    std::map<QString, QString> everyBlock;
    std::map<QString, std::map<QString, QString>> byBlock;
    std::map<QString, QString> fieldNames;
};

/// Reads a title-block file: INI-style text (sections "[*]" and "[DECIMAL NUMBER]", lines
/// "CAPTION = VALUE", ";" comments), Windows-1251, UTF-8 when it starts with a byte-order
/// mark. Logs its section: the file opened, each value taken, and a warning with file and
/// line for each line it cannot use (unknown caption, unknown block, malformed line) and for
/// each value with a double quote (written into the documents escaped).
/// `blocks` are the project's decimal numbers. False, with an error line, when the file
/// cannot be read; `file` is then empty.
bool readTitleBlockFile(RunLog& log, const QString& path, const QStringList& blocks,
                        TitleBlockFile& file);

/// The values of the file applied to the project's: "[*]" fills what the project leaves
/// empty, a block's own section overrides both.
void applyTitleBlockFile(const TitleBlockFile& file, std::vector<TitleBlockValues>& blocks);

}  // namespace input

}  // namespace bom2eskd
