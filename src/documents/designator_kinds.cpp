#include "documents/designator_kinds.h"

namespace bom2eskd {

namespace {

// "Соедиения" (a letter short) is the connectors' heading as the parts list and the
// purchased-items sheet have always written it, kept on purpose: documents are compared
// against earlier ones. The specification spells its words right.
const sheets::Heading kConnectors = {"Соедиения контактные", 2, 0, 41};
const sheets::Heading kNone = {nullptr, 0, 0, 0};

// One row per kind: letters; specification kind word, heading word, indent; parts-list heading;
// purchased-sheet heading and kind word; order-list kind word.
// clang-format off
const DesignatorKind kKinds[] = {
    {"C", "Конденсатор", "Конденсаторы", 0,
     {"Конденсаторы", 0, -2, 25}, {"Конденсаторы", 0, -2, 25}, "Конденсатор", "Конденсатор"},
    {"D", "Микросхема", "Микросхемы", 0,
     {"Микросхемы", 0, -1, 25}, {"Схемы интегральные, микросборки", 0, -1, 57}, "Микросхема",
     "Микросхема"},
    {"L", "Индуктивность", "Индуктивности", 0,
     {"Дроссели", 0, -2, 19}, {"Дроссели", 0, -2, 19}, "Индуктивность", "Дроссель"},
    {"R", "Резистор", "Резисторы", 0,
     {"Резисторы", 0, -2, 20}, {"Резисторы", 0, -2, 20}, "Резистор", "Резистор"},
    {"VD", "Диод", "Диоды", 0,
     {"Диоды", 0, -2, 18}, {"Диоды", 0, -2, 18}, "Диод", "Диод"},
    {"VT", "Транзистор", "Транзисторы", 0,
     {"Транзисторы", 0, -2, 24}, {"Транзисторы", 0, -2, 24}, "Транзистор", "Транзистор"},
    {"X", "Соединение контактное", "Соединения контактные", 2,
     kConnectors, kConnectors, nullptr, nullptr},
    {"COMPO", nullptr, nullptr, 0,
     kNone, {"Прочие изделия", 2, 0, 29}, nullptr, nullptr},
};
// clang-format on

}  // namespace

const DesignatorKind* designatorKind(const QString& refLetters) {
    for (const DesignatorKind& kind : kKinds) {
        if (refLetters == QLatin1String(kind.refLetters))
            return &kind;
    }
    return nullptr;
}

}  // namespace bom2eskd
