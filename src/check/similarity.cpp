/*
 * Reduces the texts of an element to ever coarser forms, grades two elements by the first form in
 * which they match, and logs the matches. checkSimilarity() walks the list and takes each
 * element's partners from SimilarPairs, which calls back into the normalizing and grading
 * functions here. A level is 3 * stage plus 0, 1 or 2 for what matched, or 15 for a contained
 * name. It also selects the message, so the grading and kMessages have to change together.
 */
#include "check/similarity.h"

#include "base/run_log.h"
#include "check/similar_pairs.h"
#include "check/similarity_header.h"

namespace bom2eskd {

namespace {

/// The warning messages of the levels 1 to 15, in level order.
const char* const kMessages[] = {
    " Найдено сходство в наименовании элемента",
    " Найдено сходство в расшифровке элемента",
    " Найдено сходство при переводе в нижний регистр",
    " Найдено сходство в наименовании элемента при переводе его в нижний регистр",
    " Найдено сходство в расшифровке элемента при переводе его в нижний регистр",
    " Найдено сходство при переводе в нижний регистр и удалении пробелов",
    " Найдено сходство в наименовании элемента при переводе его в нижний регистр и удалении "
    "пробелов",
    " Найдено сходство в расшифровке элемента при переводе его в нижний регистр и удалении "
    "пробелов",
    " Найдено сходство при переводе в нижний регистр, удалении пробелов  и зампне всех точек "
    "запятыми",
    " Найдено сходство в наименовании элемента при переводе его в нижний регистр, удалении "
    "пробелов и замене всех точек запятыми",
    " Найдено сходство в расшифровке элемента при переводе его в нижний регистр, удалении пробелов "
    "и замене всех точек запятыми",
    " Найдено сходство при переводе в нижний регистр, удалении пробелов, замене всех точек "
    "запятыми, замене '+-' на '±'",
    " Найдено сходство в наименовании элемента при переводе его в нижний регистр, удалении "
    "пробелов, замене всех точек запятыми, замене '+-' на '±'",
    " Найдено сходство в расшифровке элемента при переводе его в нижний регистр, удалении "
    "пробелов, замене всех точек запятыми, замене '+-' на '±'",
    " Найдено сходство в наименовании элемента при переводе его в нижний регистр, удалении "
    "пробелов, замене всех точек запятыми, замене '+-' на '±' поиска по строке",
};

/// Not alike: no warning.
constexpr SimilarityLevel kNotAlike = 17;
/// One name contains the other after every normalization.
constexpr SimilarityLevel kNameContained = 15;

/// Applies the transformation that a stage adds to the text of the stage before.
QString normalizeStep(const QString& text, int stage) {
    switch (stage) {
        case 1:
            return text.toLower();
        // Only the plain space goes; tabs and no-break spaces stay.
        case 2: {
            QString result = text;
            return result.remove(QLatin1Char(' '));
        }
        case 3: {
            QString result = text;
            return result.replace(QLatin1Char('.'), QLatin1Char(','));
        }
        // Spaces are gone by now, so "+ -5%" has become "+-5%" and ends as "±5%" too.
        case 4: {
            QString result = text;
            return result.replace(QStringLiteral("+-"), QString(QChar(0x00B1)));
        }
        // A stage added to kSimilarityStages without a case here would merely repeat the previous
        // text.
        default:
            return text;
    }
}

/// Fills the stages of one text, each built on the one before.
void normalizeText(const QString& text, QString (&stages)[kSimilarityStages]) {
    stages[0] = text;
    // The name "LM 1.5" becomes "lm 1.5", "lm1.5" and "lm1,5", and the last stage leaves it so.
    for (int stage = 1; stage < kSimilarityStages; ++stage)
        stages[stage] = normalizeStep(stages[stage - 1], stage);
}

/// Whether the shorter of two texts of different length occurs in the longer one.
bool shorterContainedInLonger(const QString& a, const QString& b) {
    if (a.size() == b.size())
        return false;
    const QString& shorter = a.size() < b.size() ? a : b;
    const QString& longer = a.size() < b.size() ? b : a;
    // An empty name counts as contained in every longer one. SimilarPairs counts such partners
    // without grading them and depends on this.
    return shorter.isEmpty() || longer.contains(shorter);
}

}  // namespace

SimilarityTexts normalizeForSimilarity(const Element& element) {
    SimilarityTexts texts;
    texts.refLetters = element.refLetters;
    // Taken from the raw text, so an explanation of a single space counts as present although
    // stage 2 empties it.
    texts.hasExplanation = !element.explanation.isEmpty();
    normalizeText(element.name, texts.name);
    normalizeText(element.explanation, texts.explanation);
    normalizeText(element.supplyDocument, texts.supplyDocument);
    return texts;
}

SimilarityLevel gradeSimilarity(const SimilarityTexts& a, const SimilarityTexts& b) {
    // The lowest matching stage wins. "LM358" and "lm358" with empty explanations and equal supply
    // documents differ at stage 0 and match fully at stage 1: level 3. With equal non-empty
    // explanations they already stop at stage 0 with level 2.
    for (int stage = 0; stage < kSimilarityStages; ++stage) {
        const bool namesEqual = a.name[stage] == b.name[stage];
        const bool explanationsEqual = a.explanation[stage] == b.explanation[stage];
        // Elements that differ only in their letters fail this test at stage 0 and get level 1
        // from the next one; later stages ignore the letters.
        if (namesEqual && explanationsEqual && a.supplyDocument[stage] == b.supplyDocument[stage] &&
            (stage > 0 || a.refLetters == b.refLetters))
            return 3 * stage;
        if (namesEqual)
            return 3 * stage + 1;
        // Only the explanation of a has to be present, so the order of the pair matters. With
        // unrelated names, a single space against an empty explanation gives level 8, and the
        // reverse gives 17.
        if (a.hasExplanation && explanationsEqual)
            return 3 * stage + 2;
    }
    const int last = kSimilarityStages - 1;
    return shorterContainedInLonger(a.name[last], b.name[last]) ? kNameContained : kNotAlike;
}

SimilarityLevel gradeSimilarity(const Element& a, const Element& b) {
    return gradeSimilarity(normalizeForSimilarity(a), normalizeForSimilarity(b));
}

QString similarityMessage(SimilarityLevel level) {
    if (level < 1 || level > kNameContained)
        return QString();
    return QString::fromUtf8(kMessages[level - 1]);
}

void checkSimilarity(RunLog& log, const std::vector<Element>& purchased) {
    log.emptyLine();
    for (const char* header : kSimilarityHeader)
        log.line(QString::fromUtf8(header));
    log.start();

    SimilarPairs pairs(purchased);
    // Slot 0 stays empty, since SimilarPairs lists no pair of level 0.
    QString messages[kNameContained + 1];
    for (SimilarityLevel level = 1; level <= kNameContained; ++level)
        messages[level] = similarityMessage(level) + QStringLiteral(" :");
    const QString indent = QStringLiteral("    ");
    for (size_t i = 0; i < purchased.size(); ++i) {
        // Each index is asked for once, as of() requires, and the reference is used up before the
        // next call.
        const SimilarPartners& similar = pairs.of(i);
        if (similar.count == 0)
            continue;
        const RunLog::Batch batch(log);  // the warnings of one element are written in one go
        const QString first = indent + purchased[i].toLogText();
        for (const SimilarPair& pair : similar.listed) {
            log.warning(messages[pair.level]);
            log.line(first);
            log.line(indent + purchased[pair.other].toLogText());
            log.emptyLine();
        }
        // With 14 partners, ten are listed above and this one warning reports the other 4.
        if (similar.listed.size() < similar.count) {
            log.warning(QString::fromUtf8(" Найдено сходство ещё с %1 элементами (перечислены "
                                          "первые %2) :")
                            .arg(similar.count - similar.listed.size())
                            .arg(kListedSimilarPartners));
            log.line(first);
            log.emptyLine();
        }
    }

    // Reached for an empty list as well, which then logs the header but no warnings.
    log.end();
    log.emptyLine();
}

}  // namespace bom2eskd
