#include "documents/designator_kinds.h"

namespace bom2eskd {

namespace {

const sheets::Heading kConnectors = {"Соединения контактные", 2};
const sheets::Heading kNone = {nullptr, 0};

// One row per kind: letters; specification kind word, heading word, indent; parts-list heading;
// purchased-sheet heading and kind word; order-list kind word. Every document calls a kind by
// the same words (the purchased-items sheet heads the microcircuits as its form names them).
// clang-format off
const DesignatorKind kKinds[] = {
    {"C", "Конденсатор", "Конденсаторы", 0,
     {"Конденсаторы", 0}, {"Конденсаторы", 0}, "Конденсатор", "Конденсатор"},
    {"D", "Микросхема", "Микросхемы", 0,
     {"Микросхемы", 0}, {"Схемы интегральные, микросборки", 0}, "Микросхема", "Микросхема"},
    {"L", "Дроссель", "Дроссели", 0,
     {"Дроссели", 0}, {"Дроссели", 0}, "Дроссель", "Дроссель"},
    {"R", "Резистор", "Резисторы", 0,
     {"Резисторы", 0}, {"Резисторы", 0}, "Резистор", "Резистор"},
    {"VD", "Диод", "Диоды", 0,
     {"Диоды", 0}, {"Диоды", 0}, "Диод", "Диод"},
    {"VT", "Транзистор", "Транзисторы", 0,
     {"Транзисторы", 0}, {"Транзисторы", 0}, "Транзистор", "Транзистор"},
    {"X", "Соединение контактное", "Соединения контактные", 2,
     kConnectors, kConnectors, nullptr, nullptr},
    {"COMPO", nullptr, nullptr, 0,
     kNone, {"Прочие изделия", 2}, nullptr, nullptr},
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
