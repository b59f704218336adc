#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "input/formats.h"
#include "model/element.h"

namespace bom2eskd {

class RunLog;

/// The readers of the run's inputs. Here: KiCad's netlists, the intermediate XML (`kicad-cli sch
/// export netlist --format kicadxml`, the BOM dialog's %I, `kicad-cli sch export python-bom`) and
/// the s-expression .net (`kicad-cli sch export netlist`), KiCad 6 to 9, read into components and
/// from them into elements by the Russian field conventions.
namespace input {

/// Where a malformed netlist goes wrong: line and column (from 1; the column counts
/// characters) and what is wrong there.
struct NetlistError {
    int line = 0;
    int column = 0;
    QString message;
};

/// One `comp` of the netlist: a symbol with its reference (a multi-unit symbol is one).
struct NetlistComponent {
    QString reference;
    /// Where its `comp` starts.
    int line = 0;
    int column = 0;
    /// The standard fields (an empty text where the netlist has none).
    QString value;
    QString footprint;
    QString datasheet;
    QString description;
    /// The symbol's name in its library (libsource part).
    QString libraryPart;
    /// The other fields in netlist order, merged over units (the first value that is not empty).
    std::vector<std::pair<QString, QString>> fields;
    /// The flags of its `property` entries: "dnp", "exclude_from_bom", "exclude_from_board".
    bool dnp = false;
    bool excludeFromBom = false;
    bool excludeFromBoard = false;

    /// The field's value and whether the component has the field; the standard fields answer
    /// to their KiCad names ("Reference", "Value", "Footprint", "Datasheet", "Description").
    bool field(const QString& name, QString& value) const;
};

/// The root sheet's title block.
struct NetlistTitleBlock {
    QString title;
    QString company;
    QString date;
    /// Comments 1 to 9 (index 0 is comment 1).
    QString comments[9];
};

/// The title block's captions (as the title-block file names them) and their values from the
/// schematic: title → "Наименование" (without a trailing "Схема электрическая
/// принципиальная" or anything after a line break), company → "Организация", comments 2 to 6
/// → "Разраб.", "Пров.", "Утв.", "Т. контр.", "Н. контр.", date → "Дата".
std::map<QString, QString> titleBlockValues(const NetlistTitleBlock& titleBlock);
/// The decimal number in comment 1 with its document code cut off ("АБВГ.112345.001 Э3" →
/// "АБВГ.112345.001").
QString decimalNumberOf(const NetlistTitleBlock& titleBlock);

/// What a netlist holds for the documents.
struct Netlist {
    NetlistTitleBlock titleBlock;
    std::vector<NetlistComponent> components;
};

/// Reads a netlist of either syntax (told by its first character) from its UTF-8 bytes. No
/// DTD, no entity but XML's five and character references. False, with where and what, for a
/// malformed file.
bool readNetlist(const QByteArray& bytes, Netlist& netlist, NetlistError& error);

/// The roles a component's fields play in the documents.
enum class FieldRole { Kind, Name, SupplyDocument, Note, Adjust, Exclusion };

/// A user's names of the fields per role (the title-block file's [fields] section); a role
/// without a name keeps the conventions' names.
using FieldMapping = std::map<FieldRole, QString>;

/// The role of a key of the title-block file's [fields] section (see fieldRoleKeys()): "Вид",
/// "Наименование", "Документ", "Примечание", "Подбор", "Исключение". False for a key that
/// names no role.
bool fieldRoleOfKey(const QString& key, FieldRole& role);
/// The mapping of a [fields] section's key → field name.
FieldMapping fieldMapping(const std::map<QString, QString>& fieldNames);

/// The convention a component's fields follow.
enum class FieldSet { Mapped, A, B, Neither };

/// A component's texts for the documents, before the Windows-1251 check.
struct ComponentTexts {
    FieldSet set = FieldSet::Neither;
    /// The kind as "singular {plural}" gives it (set A's `Тип`, set B's `Группа`); a text
    /// without braces is set A's singular, set B's plural (a group's name).
    QString kindSingular;
    QString kindPlural;
    QString name;
    QString supplyDocument;
    QString note;
    /// "Подбирают при регулировании": the parts list marks the designator with "*".
    bool adjust = false;
    /// Set B's "Исключён из ПЭ": left out of the parts list.
    bool notInPartsList = false;
};

/// The component's texts by the convention its fields follow (the mapping first, then set
/// A, set B, neither).
ComponentTexts componentTexts(const NetlistComponent& component, const FieldMapping& mapping);

/// A name template: `${Поле}` and `${prefix|Поле|suffix}` (prefix and suffix only when the
/// field is not empty) filled by `fieldValue`; `\{`, `\|`, `\}`, `\$` and `\\` are the
/// characters themselves. A `${` without its `}` stays as it is.
QString expandTemplate(const QString& text,
                       const std::function<QString(const QString& field)>& fieldValue);

/// A resistor's, capacitor's or inductor's value (letters "R", "C", "L") in Russian form:
/// multiplier and unit completed, a decimal comma ("4.7мк" → "4,7мкФ", "4n7" → "4,7нФ",
/// "1R5" → "1,5Ом", "68" → "68Ом"). Any other value, and one that has a unit, stays.
QString russianValue(const QString& letters, const QString& value);

/// The text with the characters that Windows-1251 lacks replaced: the Russian spelling where
/// there is one ("µ" → "мк", "Ω" → "Ом"), else "?". `missing` gets each character replaced
/// by "?".
QString windows1251Text(const QString& text, QStringList* missing);

/// The reference split as the elements keep it: every non-digit character, and the digits
/// read as one number. False for an unannotated reference ("R?", "R") or one without letters.
bool splitReference(const QString& reference, QString& letters, quint32& number);

/// The reader of the format "kicad" (see formats.h): the netlist's components in netlist order
/// as elements, by the run's field names (its [fields] section) and dnp option; logs what it
/// leaves out and why. A malformed file, an unannotated or a duplicate reference is an ERROR
/// line that fails the reading. The root sheet's title block goes to the reading.
void readKicadNetlist(const QByteArray& bytes, ReportReading& reading);

}  // namespace input

}  // namespace bom2eskd
