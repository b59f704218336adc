/*
 * Looks up the Russian wording for a designator group in constant tables keyed by the group's
 * letters: the heading on the purchased-items sheet, the kind word on that sheet and the kind word
 * in the order list. Kind words need two tables because the wording differs: L gives
 * "Индуктивность" on the sheet but "Дроссель" in the order. Letters are compared whole and
 * case-sensitively, so VD never finds the row of D.
 */
#include "documents/purchased_list_tables.h"

namespace bom2eskd {

namespace {

const PurchasedGroupHeading kHeadings[] = {
    {"C", "Конденсаторы", 0, -2, 25},
    {"D", "Схемы интегральные, микросборки", 0, -1, 57},
    {"L", "Дроссели", 0, -2, 19},
    {"R", "Резисторы", 0, -2, 20},
    {"VD", "Диоды", 0, -2, 18},
    {"VT", "Транзисторы", 0, -2, 24},
    {"X", "Соедиения контактные", 2, 0, 41},
    {"COMPO", "Прочие изделия", 2, 0, 29},
};

/// Letters and their kind word.
struct KindWord {
    const char* refLetters;
    const char* word;
};

const KindWord kSheetKindWords[] = {
    {"C", "Конденсатор"}, {"D", "Микросхема"}, {"L", "Индуктивность"},
    {"R", "Резистор"},    {"VD", "Диод"},      {"VT", "Транзистор"},
};

const KindWord kOrderKindWords[] = {
    {"C", "Конденсатор"}, {"R", "Резистор"}, {"D", "Микросхема"},
    {"VT", "Транзистор"}, {"VD", "Диод"},    {"L", "Дроссель"},
};

template <size_t N>
QString findKindWord(const KindWord (&table)[N], const QString& refLetters) {
    for (const KindWord& entry : table) {
        if (refLetters == QLatin1String(entry.refLetters))
            return QString::fromUtf8(entry.word);
    }
    return QString();
}

}  // namespace

// The pointer leads into a constant table that lives as long as the program, so a caller may keep
// it and must not free it.
const PurchasedGroupHeading* findPurchasedGroupHeading(const QString& refLetters) {
    for (const PurchasedGroupHeading& heading : kHeadings) {
        if (refLetters == QLatin1String(heading.refLetters))
            return &heading;
    }
    return nullptr;
}

QString purchasedSheetKindWord(const QString& refLetters) {
    return findKindWord(kSheetKindWords, refLetters);
}

QString purchasedOrderKindWord(const QString& refLetters) {
    return findKindWord(kOrderKindWords, refLetters);
}

}  // namespace bom2eskd
