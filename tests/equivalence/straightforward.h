/*
 * Computes, by whole-text operations and repeated scans, the elements, orders, groups, log lines
 * and output bytes that faster code can be compared with. The functions are independent and keep
 * no state between calls. Sorting and merging change the caller's list in place, and grouping
 * empties it; sorting by name relies on the list already being in letter order. The rules for
 * twins, ordering, normalizing and grading come from the product's own headers, so only the steps
 * around those rules are restated here.
 */
#pragma once
// The straightforward forms of the algorithms that the product runs in faster forms: they
// follow the described steps literally and serve as the oracles of the equivalence tests (and
// as the comparison of the similarity benchmark).

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

#include "base/cp1251_codec.h"
#include "base/run_log.h"
#include "check/similarity.h"
#include "check/similarity_header.h"
#include "documents/designator_kinds.h"
#include "documents/purchased_list_order.h"
#include "documents/specification_grouping.h"
#include "model/bom_document.h"
#include "model/element.h"
#include "model/title_block.h"

using namespace bom2eskd;

namespace straightforward {

/// Text mode byte by byte: every CR that an LF follows is dropped, every other byte kept.
inline QByteArray textMode(const QByteArray& raw) {
    QByteArray content;
    for (int i = 0; i < raw.size(); ++i) {
        // Only the CR directly before an LF goes: CR CR LF becomes CR LF, and a CR at the very end
        // stays because nothing follows it.
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        content += raw[i];
    }
    return content;
}

/// Reads one report line into an element as the report reader does, by whole-text operations:
/// the quotes and line end removed from a copy, the fields cut out of it one after another.
inline Element readElement(const QString& line, const QString& blockDecimalNumber, QChar separator,
                           RunLog& log) {
    // Each message ends with an opening brace that this closes. The logged text is the original
    // line, quotes included, not the cleaned copy.
    const auto logBadLine = [&](const char* message) {
        log.error(QString::fromUtf8(message) + line.trimmed() + QLatin1Char('}'));
    };
    Element e;
    // Set before the first return, so an element from a bad line still carries its block.
    e.decimalNumber = blockDecimalNumber;
    // This is the only bad line that excludes the element; the three early ends below return it
    // with the status it was created with.
    if (!line.contains(QLatin1Char('"'))) {
        logBadLine("Неверный формат строки : {");
        e.status = ElementStatus::Excluded;
        return e;
    }
    QString clean = line;
    // Quotes go from everywhere, also from inside a field. A CR is not removed, so a line ending
    // in CR LF leaves the CR at the end of its last field.
    clean.remove(QLatin1Char('"')).remove(QLatin1Char('\n'));
    const int size = clean.size();
    int position = 0;
    QString digits;
    // Digits are gathered from the whole field, not just its end: C1R2D3 gives the letters CRD and
    // the number 123.
    for (; position < size && clean[position] != separator; ++position) {
        const QChar c = clean[position];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
        else
            e.refLetters += c;
    }
    // No separator at all. The letters are already in the element, but its number and quantity are
    // not yet set and the reserved letters are not checked; the same holds for the next two
    // returns.
    if (position == size) {
        logBadLine("Неожиданное окончание записи (1) : {");
        return e;
    }
    ++position;
    if (position == size) {
        logBadLine("Неожиданное окончание записи (2) : {");
        return e;
    }
    const int quantityEnd = clean.indexOf(separator, position);
    // The quantity must be closed by a second separator, even when nothing follows it. With @ as
    // separator, C12@2 fails here, while C12@2@ passes with an empty description.
    if (quantityEnd < 0) {
        logBadLine("Неожиданное окончание записи (3) : {");
        return e;
    }
    const QString quantityText = clean.mid(position, quantityEnd - position);
    // Everything after the second separator belongs to the description, further separators
    // included.
    const QString description = clean.mid(quantityEnd + 1);
    // The parts are explanation, name and document, in that order. Without a backslash all of it
    // is the explanation; with one, the rest is the name; from the second on, the rest is the
    // document, later backslashes included.
    const int firstSlash = description.indexOf(QLatin1Char('\\'));
    if (firstSlash < 0) {
        e.explanation = description;
    } else {
        e.explanation = description.left(firstSlash);
        const int secondSlash = description.indexOf(QLatin1Char('\\'), firstSlash + 1);
        if (secondSlash < 0) {
            e.name = description.mid(firstSlash + 1);
        } else {
            e.name = description.mid(firstSlash + 1, secondSlash - firstSlash - 1);
            e.supplyDocument = description.mid(secondSlash + 1);
        }
    }
    // A match anywhere in the letters is enough, so XREF_P is excluded through REF. The comparison
    // is case-sensitive.
    for (const char* reserved : {"KT", "REF", "REF_P", "REF_G", "UNUZED"}) {
        if (e.refLetters.contains(QLatin1String(reserved)))
            e.status = ElementStatus::Excluded;
    }
    if (e.refLetters.isEmpty())
        e.status = ElementStatus::Excluded;
    // Text that is not a whole int gives 0, as 1x and 2147483648 do, while -1 wraps to 4294967295.
    e.quantity = static_cast<quint32>(quantityText.toInt());
    // The result is 0 both without digits and when the number exceeds 32 bits: 4294967295 is kept,
    // 4294967296 becomes 0.
    e.refNumber = digits.toUInt();
    return e;
}

/// The log text of an element, from whole texts joined by +.
inline QString logText(const Element& e) {
    // Carries the block's decimal number but not the designator number; the listing text below
    // does the reverse.
    const QString blanks = QStringLiteral("   ");
    return e.refLetters + QLatin1Char('\t') + e.name + blanks + e.explanation + blanks +
           e.supplyDocument + blanks + e.decimalNumber + blanks + QString::number(e.quantity);
}

/// The listing text of an element, from whole texts joined by +.
inline QString listText(const Element& e) {
    const QString blanks = QStringLiteral("   ");
    return e.refLetters + QString::number(e.refNumber) + QLatin1Char('\t') + e.name + blanks +
           e.explanation + blanks + e.supplyDocument + blanks + QString::number(e.quantity);
}

/// Sorts the elements themselves by designator letters.
inline void sortByLetters(std::vector<Element>& purchased) {
    // std::sort is not stable, so the order of elements that compare equal is not guaranteed.
    std::sort(purchased.begin(), purchased.end());
}

/// Sorts the elements themselves by name within every run of equal designator letters.
inline void sortGroupsByName(std::vector<Element>& purchased) {
    // Only neighbours with equal letters form a run. If the same letters occur in two separate
    // places, each place is sorted by itself, so the list has to be in letter order first.
    auto runStart = purchased.begin();
    while (runStart != purchased.end()) {
        auto runEnd = runStart + 1;
        while (runEnd != purchased.end() && runEnd->refLetters == runStart->refLetters)
            ++runEnd;
        std::sort(runStart, runEnd, lessByName);
        runStart = runEnd;
    }
}

/// Every element against every later one; duplicates are added to the first and erased.
inline void mergeDuplicates(std::vector<Element>& purchased) {
    // The size is read anew on each pass because the inner loop shortens the list. The elements
    // that remain keep their order.
    for (size_t first = 0; first < purchased.size(); ++first) {
        size_t later = first + 1;
        while (later < purchased.size()) {
            if (sameKindSameBlock(purchased[first], purchased[later])) {
                purchased[first].quantity += purchased[later].quantity;
                // The index stays put after an erase, since the next element has moved into this
                // position; advancing would skip it.
                purchased.erase(purchased.begin() + static_cast<std::ptrdiff_t>(later));
            } else {
                ++later;
            }
        }
    }
}

/// Gathers by repeated scans: the first remaining element and all its twins form a group; its
/// section by scanning the blocks and the prefixes; its runs by picking the smallest number
/// left, again and again.
inline std::vector<SpecificationGroup> groupElements(std::vector<Element>& elements,
                                                     const SpecificationSections& sections) {
    std::vector<std::vector<Element>> gathered;
    while (!elements.empty()) {
        // Candidates are compared with this first element only, not with each other. It leaves the
        // list on every pass, so the loop ends, with the caller's list empty.
        std::vector<Element> group{elements.front()};
        std::vector<Element> rest;
        for (size_t i = 1; i < elements.size(); ++i) {
            if (sameKindSameBlock(group.front(), elements[i]))
                group.push_back(elements[i]);
            else
                rest.push_back(elements[i]);
        }
        // Groups are gathered in the order of their first elements, and the members keep their
        // list order.
        gathered.push_back(std::move(group));
        elements.swap(rest);
    }
    std::vector<SpecificationGroup> groups;
    for (const std::vector<Element>& members : gathered) {
        SpecificationGroup group;
        group.element = members.front();
        const QString supply = group.element.supplyDocument.trimmed();
        // The longest matching prefix wins, and the earlier one among equal lengths. A prefix must
        // not run on into a letter: with the prefixes AB and AB C, the text AB C-1 takes the
        // second, and ABC-1 takes neither.
        for (int i = 0; i < sections.standardPrefixes.size(); ++i) {
            const QString& prefix = sections.standardPrefixes[i];
            const bool matches =
                !prefix.isEmpty() && supply.startsWith(prefix) &&
                (supply.size() == prefix.size() || !supply[prefix.size()].isLetter());
            // The test for a negative kind comes first, so that the list is not indexed before a
            // prefix has been found.
            if (matches && (group.standardKind < 0 ||
                            prefix.size() > sections.standardPrefixes[group.standardKind].size()))
                group.standardKind = i;
        }
        group.section = SpecificationSection::OtherItems;
        // A block's number outranks any prefix, so a kind found above is withdrawn. The document
        // is compared untrimmed here, whereas the prefixes were matched against the trimmed text.
        if (sections.blocks.contains(group.element.supplyDocument)) {
            group.section = SpecificationSection::AssemblyUnits;
            group.standardKind = -1;
        } else if (group.standardKind >= 0) {
            group.section = SpecificationSection::StandardItems;
            group.standardNumber =
                supply.mid(sections.standardPrefixes[group.standardKind].size()).trimmed();
        }
        std::vector<DesignatorRun> left;
        for (const Element& element : members) {
            // Every member counts towards the total, including those that get no designator run
            // below.
            group.quantity += element.quantity;
            // An element numbered 5 with quantity 3 covers 5 to 7. The sum is taken in 64 bits so
            // that it does not wrap near 4294967295, and a zero quantity is left out because its
            // run would end before it starts.
            if (element.quantity > 0 && element.inPartsList &&
                element.refLetters != QLatin1String("COMPO"))
                left.push_back(
                    {element.refNumber, quint64(element.refNumber) + element.quantity - 1});
        }
        // Takes the runs by first number, then by last, because joining looks only at the run
        // added last.
        while (!left.empty()) {
            size_t smallest = 0;
            for (size_t i = 1; i < left.size(); ++i) {
                if (left[i].first < left[smallest].first ||
                    (left[i].first == left[smallest].first && left[i].last < left[smallest].last))
                    smallest = i;
            }
            // Only runs that touch exactly are joined: 1-3 and 4-6 become 1-6. Overlapping or
            // repeated runs stay apart, so 1-3 and 3-5 remain two.
            if (!group.runs.empty() && group.runs.back().last + 1 == left[smallest].first)
                group.runs.back().last = left[smallest].last;
            else
                group.runs.push_back(left[smallest]);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(smallest));
        }
        groups.push_back(std::move(group));
    }
    std::sort(groups.begin(), groups.end(), lessGroup);
    return groups;
}

/// Grades every ordered pair of the list (texts normalized once per element).
inline void checkSimilarity(RunLog& log, const std::vector<Element>& purchased) {
    log.emptyLine();
    for (const char* header : kSimilarityHeader)
        log.line(QString::fromUtf8(header));
    log.start();
    // Parallel to the list: the same index gives an element and its normalized texts.
    std::vector<SimilarityTexts> texts;
    for (const Element& element : purchased)
        texts.push_back(normalizeForSimilarity(element));
    const QString indent = QStringLiteral("    ");
    for (size_t i = 0; i < purchased.size(); ++i) {
        int partners = 0;
        for (size_t j = 0; j < purchased.size(); ++j) {
            // Each pair is graded from both sides, and an element is also graded against itself.
            // Levels 0 and 17 are neither logged nor counted.
            const SimilarityLevel level = gradeSimilarity(texts[i], texts[j]);
            if (level == 0 || level == 17)
                continue;
            // The count goes on past the limit, because the summary below needs the number of
            // partners that were not listed.
            if (++partners > kListedSimilarPartners)
                continue;
            log.warning(similarityMessage(level) + QStringLiteral(" :"));
            log.line(indent + purchased[i].toLogText());
            log.line(indent + purchased[j].toLogText());
            log.emptyLine();
        }
        if (partners > kListedSimilarPartners) {
            log.warning(QString::fromUtf8(" Найдено сходство ещё с %1 элементами (перечислены "
                                          "первые %2) :")
                            .arg(partners - kListedSimilarPartners)
                            .arg(kListedSimilarPartners));
            log.line(indent + purchased[i].toLogText());
            log.emptyLine();
        }
    }
    log.end();
    log.emptyLine();
}

/// For every text, the other non-empty texts that it contains, by searching each in each.
inline std::vector<std::vector<int>> containedTexts(const std::vector<QString>& texts) {
    std::vector<std::vector<int>> contained(texts.size());
    for (size_t longer = 0; longer < texts.size(); ++longer) {
        for (size_t shorter = 0; shorter < texts.size(); ++shorter) {
            // Equal texts at different positions contain each other, so each lists the other.
            // Indices come out in ascending order, and an empty text neither appears in a list nor
            // has entries of its own.
            if (shorter != longer && !texts[shorter].isEmpty() &&
                texts[longer].contains(texts[shorter]))
                contained[longer].push_back(static_cast<int>(shorter));
        }
    }
    return contained;
}

/// A text record built from whole texts, backslashes and quotes escaped by plain replacement.
inline QString textRecord(int x, int y, const QString& text, bool large) {
    QString escaped = text;
    // Backslashes must be doubled first. In the other order, the backslash put before a quote
    // would itself be doubled and the quote left unescaped.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("(text (pt ") + QString::number(x) + QLatin1Char(' ') +
           QString::number(y) + QStringLiteral(") \"") + escaped +
           (large ? QStringLiteral("\" (textStyleRef \"GostB-18\"))\n")
                  : QStringLiteral("\" (textStyleRef \"GostB-12\"))\n"));
}

/// A line record built from whole texts.
inline QString lineRecord(int x1, double y1, int x2, double y2) {
    // Only the y values are real numbers, written with up to six significant digits: 258.7 stays
    // as it is, 123456789 becomes 1.23457e+08.
    return QStringLiteral("(line (pt ") + QString::number(x1) + QLatin1Char(' ') +
           QString::number(y1, 'g', 6) + QStringLiteral(") (pt ") + QString::number(x2) +
           QLatin1Char(' ') + QString::number(y2, 'g', 6) + QStringLiteral(") )\n");
}

/// The plain list of the purchased items, a line joined from its fields.
inline QByteArray purchasedTextList(const std::vector<Element>& purchased) {
    // There is no header line, so an empty list gives no bytes. Every line ends with CR LF, the
    // last one too.
    QString text;
    for (const Element& e : purchased) {
        text += QStringList{e.refLetters,     e.name,          e.explanation,
                            e.supplyDocument, e.decimalNumber, QString::number(e.quantity)}
                    .join(QLatin1Char('\t')) +
                QStringLiteral("\r\n");
    }
    return windows1251()->fromUnicode(text);
}

/// The order list of the purchased items, a line joined from its columns.
inline QByteArray purchasedOrderList(const std::vector<Element>& purchased) {
    QStringList header;
    for (const char* column : {"Наименование", "Обозначение", "Фирма/ТУ", "Код группы",
                               "Количество", "Примечание", "Цена"})
        header << QString::fromUtf8(column);
    // The header is written even when no items follow.
    QString text = header.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    size_t position = 0;
    while (position < purchased.size()) {
        const Element& first = purchased[position];
        // 64 bits, so that adding up several large 32-bit quantities does not overflow.
        quint64 total = first.quantity;
        // Each element is compared with its direct neighbour, not with the first of the run, and
        // equal items that are not adjacent get separate lines.
        while (position + 1 < purchased.size() &&
               sameKindOtherBlock(purchased[position], purchased[position + 1])) {
            ++position;
            total += purchased[position].quantity;
        }
        const DesignatorKind* kindOfFirst = designatorKind(first.refLetters);
        QString kind = designatorText(kindOfFirst ? kindOfFirst->orderKindWord : nullptr);
        // When the kind table gives no word for the letters, the letters themselves fill the
        // column.
        if (kind.isEmpty())
            kind = first.refLetters;
        // Name and explanation are joined without a blank. The group code, note and price stay
        // empty but keep their tabs, so each line has the header's seven columns.
        text += QStringList{kind,      first.name + first.explanation, first.supplyDocument,
                            QString(), QString::number(total),         QString(),
                            QString()}
                    .join(QLatin1Char('\t')) +
                QStringLiteral("\r\n");
        ++position;
    }
    return windows1251()->fromUnicode(text);
}

/// The canvas expansion line by line: the canvas split into lines, whole copies of its last
/// sheet form inserted after it (each copy searched line by line for its numbers), then every
/// line written with CR LF and each sheet block, its LFs as CR LF, after its marker line.
inline QByteArray expandCanvas(const QByteArray& canvas, const QByteArrayList& sheets,
                               int* placed) {
    const QByteArray marker("fieldSetRef");
    QList<QByteArray> lines = canvas.split('\n');
    // A final LF leaves an empty piece after the split, which would be written as an extra blank
    // line. Splitting gives at least one piece even for an empty canvas, so there is a last one to
    // look at.
    if (lines.last().isEmpty())
        lines.removeLast();
    const auto markerCount = [&](const QList<QByteArray>& some) {
        int count = 0;
        // Counts lines, not occurrences, to agree with the output loop, which places one sheet
        // after a marker line however often the marker stands in it.
        for (const QByteArray& line : some)
            count += line.contains(marker) ? 1 : 0;
        return count;
    };
    // The first "(KEY N)" of the lines: its line and the digits' range.
    const auto findNumber = [](const QList<QByteArray>& some, const QByteArray& key, int& start,
                               int& end) {
        for (int i = 0; i < some.size(); ++i) {
            const int at = some[i].indexOf(key);
            if (at < 0)
                continue;
            // If no digits follow the key, start and end are equal; if the key is not found at
            // all, both keep their former values.
            start = at + key.size();
            while (start < some[i].size() && (some[i][start] == ' ' || some[i][start] == '\t'))
                ++start;
            end = start;
            while (end < some[i].size() && some[i][end] >= '0' && some[i][end] <= '9')
                ++end;
            return i;
        }
        return -1;
    };
    const int markers = markerCount(lines);
    int lastMarker = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(marker))
            lastMarker = i;
    }
    int first = -1, column = -1, last = -1;
    // Searches upwards from the last marker line for the nearest opening of a sheet form. Without
    // a marker the loop does not run, and no copies are made.
    for (int i = lastMarker; i >= 0 && first < 0; --i) {
        for (int at = lines[i].indexOf("(sheet"); at >= 0;
             at = lines[i].indexOf("(sheet", at + 1)) {
            const int next = at + 6;
            // A blank must follow, so that longer keywords such as (sheetNum are not taken for the
            // form itself.
            if (next < lines[i].size() && (lines[i][next] == ' ' || lines[i][next] == '\t')) {
                first = i;
                column = at;
                break;
            }
        }
    }
    if (first >= 0) {
        int depth = 0;
        bool quoted = false;
        // Finds the line where the form's parenthesis closes. Parentheses inside quotes do not
        // count, a backslash inside quotes hides the next character, and the quoted state carries
        // over line ends.
        for (int i = first; i < lines.size() && last < 0; ++i) {
            for (int c = i == first ? column : 0; c < lines[i].size() && last < 0; ++c) {
                const char ch = lines[i][c];
                if (quoted && ch == '\\')
                    ++c;
                else if (ch == '"')
                    quoted = !quoted;
                else if (!quoted && ch == '(')
                    ++depth;
                else if (!quoted && ch == ')' && --depth == 0)
                    last = i;
            }
        }
        // A form that closes before the last marker line does not enclose it, so it is not copied.
        if (last < lastMarker)
            last = -1;
    }
    if (markers < sheets.size() && last >= 0) {
        const QList<QByteArray> original = lines.mid(first, last - first + 1);
        // Rounds up to whole copies: 7 sheets, 3 markers and 2 markers per form give (7 - 3 + 2 -
        // 1) / 2 = 2 copies, hence 7 markers. The form includes the last marker line, so the
        // divisor is at least 1.
        const int copies =
            (sheets.size() - markers + markerCount(original) - 1) / markerCount(original);
        int start = 0, end = 0;
        const int numberLine = findNumber(original, "(sheetNum", start, end);
        bool hasNumber = numberLine >= 0 && end > start;
        qint64 base =
            hasNumber ? original[numberLine].mid(start, end - start).toLongLong(&hasNumber) : 0;
        // A missing or unreadable number is replaced by the marker count. Otherwise numbering
        // continues from the copied form: after 2 come 3 and 4.
        if (!hasNumber)
            base = markers;
        int insertAt = last + 1;
        for (int i = 1; i <= copies; ++i) {
            QList<QByteArray> copy = original;
            const QByteArray digits = QByteArray::number(base + i);
            // Both fields get the same new number, whatever the original held. A key without
            // digits has an empty range, so the number is inserted there.
            for (const char* key : {"(sheetNum", "(sheetOrderNum"}) {
                const int line = findNumber(copy, key, start, end);
                if (line >= 0)
                    copy[line].replace(start, end - start, digits);
            }
            // The first quoted text from the form's opening on is replaced by the new sheet name.
            // If it does not close on that line, it is left alone.
            const int open = copy[0].indexOf('"', column);
            int close = -1;
            for (int c = open + 1; open >= 0 && c < copy[0].size() && close < 0; ++c) {
                if (copy[0][c] == '\\')
                    ++c;
                else if (copy[0][c] == '"')
                    close = c;
            }
            if (close >= 0)
                copy[0].replace(open + 1, close - open - 1, "Sheet" + digits);
            // The position advances with each line, so the copies follow the original in ascending
            // order.
            for (const QByteArray& line : copy)
                lines.insert(insertAt++, line);
        }
    }
    QByteArray output;
    int next = 0;
    for (const QByteArray& line : lines) {
        output += line + "\r\n";
        // Marker lines beyond the number of sheets are written without a block.
        if (next < sheets.size() && line.contains(marker)) {
            // Taken as a copy, because the replacement below changes it in place.
            QByteArray block = sheets[next++];
            output += block.replace("\n", "\r\n");
        }
    }
    *placed = next;
    return output;
}

/// The title blocks from the project: for each block, the reports searched in project order,
/// line by line, for the first line that names it.
inline std::vector<TitleBlockValues> titleBlocksFromProject(
    const std::vector<BomDocument>& documents) {
    // Parallel to the documents. The first document gets only its own number; the search below
    // starts with the second.
    std::vector<TitleBlockValues> blocks(documents.size());
    for (size_t b = 0; b < documents.size(); ++b)
        blocks[b].decimalNumber = documents[b].decimalNumber;
    for (size_t b = 1; b < documents.size(); ++b) {
        const QString& number = documents[b].decimalNumber;
        for (size_t parent = 0; parent < documents.size(); ++parent) {
            // Skips the block itself and any other report with the same number, so that a block
            // does not become its own parent.
            if (parent == b || documents[parent].decimalNumber == number)
                continue;
            bool found = false;
            for (const Element& element : documents[parent].elements) {
                if (element.supplyDocument == number) {
                    // An unnamed line still settles the parent and ends the search; only the name
                    // value stays unset.
                    if (!element.name.isEmpty())
                        blocks[b].values[QString::fromUtf8("Наименование")] = element.name;
                    blocks[b].values[QString::fromUtf8("Перв. примен.")] =
                        documents[parent].decimalNumber;
                    found = true;
                    break;
                }
            }
            // The first parent in project order wins, even if a later report names the block too.
            if (found)
                break;
        }
    }
    return blocks;
}

}  // namespace straightforward
