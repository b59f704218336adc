/*
 * Holds the fixed table of component kinds and finds the row that applies to an element. The kind
 * words an element carries decide first; its designator letters count only when it carries none.
 * The row found is copied into a KindWords, where null table texts become empty ones, and words
 * that fit no row are passed on as they stand.
 */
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

namespace {

/// Whether `word` is empty or one of the kind's words, in any case.
bool namesKind(const DesignatorKind& kind, const QString& word) {
    // A missing word rules out no row, so one given word is enough to find the kind.
    if (word.isEmpty())
        return true;
    // The purchased and order kind words need no check: in each row they equal kindWord or are
    // null.
    for (const char* text : {kind.kindWord, kind.headingWord, kind.partsListHeading.text,
                             kind.purchasedHeading.text}) {
        // Null marks a word the kind lacks, as the singular of COMPO.
        if (text && word.compare(QString::fromUtf8(text), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

KindWords wordsOf(const DesignatorKind& kind) {
    KindWords words;
    words.kindWord = designatorText(kind.kindWord);
    words.headingWord = designatorText(kind.headingWord);
    words.indent = kind.indent;
    words.partsListHeading = designatorText(kind.partsListHeading.text);
    words.partsListIndent = kind.partsListHeading.indent;
    words.purchasedHeading = designatorText(kind.purchasedHeading.text);
    words.purchasedIndent = kind.purchasedHeading.indent;
    words.purchasedKindWord = designatorText(kind.purchasedKindWord);
    words.orderKindWord = designatorText(kind.orderKindWord);
    return words;
}

}  // namespace

// Indents count too: equal words at different indents are different kinds.
bool KindWords::operator==(const KindWords& other) const {
    return kindWord == other.kindWord && headingWord == other.headingWord &&
           indent == other.indent && partsListHeading == other.partsListHeading &&
           partsListIndent == other.partsListIndent && purchasedHeading == other.purchasedHeading &&
           purchasedIndent == other.purchasedIndent &&
           purchasedKindWord == other.purchasedKindWord && orderKindWord == other.orderKindWord;
}

KindWords kindWords(const Element& element) {
    // This case must come first: with both words empty namesKind() accepts any row, and every such
    // element would become a capacitor.
    if (element.kindSingular.isEmpty() && element.kindPlural.isEmpty()) {
        const DesignatorKind* kind = designatorKind(element.refLetters);
        return kind ? wordsOf(*kind) : KindWords();
    }
    // Both words must fit the same row. "резистор" with no plural gives the R row, even for an
    // element lettered VD; "Резистор" with "Диоды" fits none and falls through.
    for (const DesignatorKind& kind : kKinds) {
        if (namesKind(kind, element.kindSingular) && namesKind(kind, element.kindPlural))
            return wordsOf(kind);
    }
    // The indents stay 0 here, whatever the letters.
    KindWords words;
    words.kindWord = words.purchasedKindWord = words.orderKindWord = element.kindSingular;
    words.headingWord = words.partsListHeading = words.purchasedHeading = element.kindPlural;
    return words;
}

// Compares the whole text, so "VD" is not taken for "D". The pointer leads into the static table
// and stays valid for the whole run.
const DesignatorKind* designatorKind(const QString& refLetters) {
    for (const DesignatorKind& kind : kKinds) {
        if (refLetters == QLatin1String(kind.refLetters))
            return &kind;
    }
    return nullptr;
}

}  // namespace bom2eskd
