#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

#include "model/bom_document.h"

namespace bom2eskd {

/// A caption of the title block that a title-block file's keys name, and the field of the
/// canvases that its value fills (null for "Плата": the printed circuit board's designation
/// goes into the placeholders "?КОД ПЛАТЫ ПЕЧАТНОЙ?" instead).
struct CaptionField {
    const char* caption;
    const char* field;
};

/// The one table of the captions and their fields, in the order the fields are set:
/// "Наименование" (Title), "Организация" (Company Name), "Разраб." (Drawn By), "Пров."
/// (Checked By), "Утв." (Approved By), "Дата" (Date), and "Лит.", "Т. контр.", "Н. контр.",
/// "Перв. примен.", "Справ. №" (fields of their own names), then "Плата".
const std::vector<CaptionField>& captionFields();

/// Whether a title-block file may give a value for `caption`.
bool isTitleBlockCaption(const QString& caption);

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

/// Each block's own title-block values (a schematic's, see BomDocument::titleBlock) fill what
/// the project and the title-block file leave empty.
void applyDocumentTitleBlocks(const std::vector<BomDocument>& documents,
                              std::vector<TitleBlockValues>& blocks);

}  // namespace bom2eskd
