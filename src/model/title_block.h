#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

#include "model/bom_document.h"

namespace bom2eskd {

class RunLog;

/// The captions of the title block that a title-block file's keys name, in the order the
/// run log lists them: "Разраб.", "Пров.", "Т. контр.", "Н. контр.", "Утв.", "Организация",
/// "Лит.", "Дата", "Наименование", "Перв. примен.", "Справ. №" and "Плата" (the printed
/// circuit board's designation).
const QStringList& titleBlockCaptions();

/// The title block of one block's documents: its decimal number and a value per caption
/// (a caption without a value is left out).
struct TitleBlockValues {
    QString decimalNumber;
    std::map<QString, QString> values;

    /// The value of a caption; empty when it has none.
    QString value(const QString& caption) const;
};

/// The title blocks of every block, in project order, from the project alone: the
/// decimal number; "Наименование", the name of the report line that stands for the block
/// in the first block (in project order) whose report has one; "Перв. примен.", that
/// block's decimal number. The top-level block gets neither.
std::vector<TitleBlockValues> titleBlocksFromProject(const std::vector<BomDocument>& documents);

/// The keys of the title-block file's section "[fields]", one per role of a netlist's fields
/// (kind, name, supply document, note, adjust mark, exclusion from the parts list): "Вид",
/// "Наименование", "Документ", "Примечание", "Подбор", "Исключение".
const QStringList& fieldRoleKeys();

/// What a title-block file gives: the values of its section "[*]" and those of each block's
/// section, by decimal number; and the field names of the section "[fields]" by role key.
struct TitleBlockFile {
    std::map<QString, QString> everyBlock;
    std::map<QString, std::map<QString, QString>> byBlock;
    std::map<QString, QString> fieldNames;
};

/// Reads a title-block file: INI-style text (sections "[*]" and "[DECIMAL NUMBER]", lines
/// "CAPTION = VALUE", ";" comments), Windows-1251, UTF-8 when it starts with a byte-order
/// mark. Logs its section: the file opened, each value taken, and a warning with file and
/// line for each line it cannot use (unknown caption, unknown block, malformed line).
/// `blocks` are the project's decimal numbers. False, with an error line, when the file
/// cannot be read; `file` is then empty.
bool readTitleBlockFile(RunLog& log, const QString& path, const QStringList& blocks,
                        TitleBlockFile& file);

/// The values of the file applied to the project's: "[*]" fills what the project leaves
/// empty, a block's own section overrides both.
void applyTitleBlockFile(const TitleBlockFile& file, std::vector<TitleBlockValues>& blocks);

/// The values of a block's schematic (a netlist's title block) fill what the project and the
/// title-block file leave empty.
void applySchematicValues(const std::map<QString, QString>& schematic, TitleBlockValues& block);

}  // namespace bom2eskd
