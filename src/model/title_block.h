#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

#include "model/bom_document.h"

namespace bom2eskd {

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

}  // namespace bom2eskd
