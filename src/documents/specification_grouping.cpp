/*
 * Gathers the elements of a block into the numbered entries of its specification and puts them in
 * printing order. groupElements() finds equal elements through a hash map, assigns each group a
 * section, adds up quantities and designator numbers, joins the numbers into runs and finally
 * sorts with lessGroup(). The sheet layout then asks sameHeadingBlock() whether neighbouring
 * groups share a heading, and designatorRows() for the text of the runs. Standards are recognised
 * by prefix, and their numbers are compared as numbers, not as text.
 */
#include "documents/specification_grouping.h"

#include <QSet>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "documents/designator_kinds.h"
#include "documents/purchased_list_order.h"
#include "model/element_sort.h"

namespace bom2eskd {

namespace {

/// Elements of one document, keyed by the texts of sameKindSameBlock.
struct SameKindHash {
    // The map is keyed by pointers but hashes and compares the elements behind them, which avoids
    // copying elements. Hash and equality must use the same fields, or twins would land in
    // separate groups.
    size_t operator()(const Element* element) const { return sameKindSameBlockHash(*element); }
};
struct SameKindEqual {
    bool operator()(const Element* a, const Element* b) const { return sameKindSameBlock(*a, *b); }
};

/// The section of an element.
SpecificationSection sectionOf(const Element& element, const QSet<QString>& blocks,
                               const QStringList& standardPrefixes) {
    // Blocks are tested first, so a supply document that names a block goes to the assembly units
    // even if it starts with a standard's prefix.
    if (blocks.contains(element.supplyDocument))
        return SpecificationSection::AssemblyUnits;
    if (standardKind(element.supplyDocument, standardPrefixes) >= 0)
        return SpecificationSection::StandardItems;
    return SpecificationSection::OtherItems;
}

/// Whether a character is one of the digits 0 to 9.
bool isDigit(QChar c) {
    // QChar::isDigit() would also accept digits of other scripts, which compareNumbers() could not
    // order by their character codes.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

/// Where the run of digits that starts at `at` ends.
int digitsEnd(const QString& text, int at) {
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

/// Compares two runs of digits as numbers: -1, 0 or 1.
int compareNumbers(const QString& a, int aBegin, int aEnd, const QString& b, int bBegin, int bEnd) {
    // Leading zeros are skipped but the last digit stays, so "000" is compared as "0".
    while (aBegin < aEnd - 1 && a[aBegin] == QLatin1Char('0'))
        ++aBegin;
    while (bBegin < bEnd - 1 && b[bBegin] == QLatin1Char('0'))
        ++bBegin;
    // Without leading zeros the longer run is the larger number: "007" against "12" becomes one
    // digit against two, giving -1. Nothing is converted to an integer, so long runs cannot
    // overflow.
    if (aEnd - aBegin != bEnd - bBegin)
        return aEnd - aBegin < bEnd - bBegin ? -1 : 1;
    for (; aBegin < aEnd; ++aBegin, ++bBegin) {
        if (a[aBegin] != b[bBegin])
            return a[aBegin] < b[bBegin] ? -1 : 1;
    }
    return 0;
}

}  // namespace

QStringList SpecificationSections::defaultStandardPrefixes() {
    return {QString::fromUtf8("ГОСТ"), QString::fromUtf8("ГОСТ Р"), QString::fromUtf8("ОСТ"),
            QString::fromUtf8("СТО"), QString::fromUtf8("СТП")};
}

// Returns an index into `prefixes`, or -1. The longest match wins: with the default prefixes "ГОСТ
// Р 123" matches both "ГОСТ" and "ГОСТ Р" and gives 1.
int standardKind(const QString& supplyDocument, const QStringList& prefixes) {
    const QString text = supplyDocument.trimmed();
    int kind = -1;
    for (int i = 0; i < prefixes.size(); ++i) {
        const QString& prefix = prefixes[i];
        // A letter right after the prefix means a different word: "ГОСТ" does not match "ГОСТЫ 1".
        if (prefix.isEmpty() || !text.startsWith(prefix) ||
            (text.size() > prefix.size() && text[prefix.size()].isLetter()))
            continue;
        if (kind < 0 || prefix.size() > prefixes[kind].size())
            kind = i;
    }
    return kind;
}

// Digit runs are compared by value and other characters by code, so "A2" comes before "A10".
// Neither text is less than the other only when they are identical.
bool lessNatural(const QString& a, const QString& b) {
    int i = 0;
    int j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const int iEnd = digitsEnd(a, i);
            const int jEnd = digitsEnd(b, j);
            const int order = compareNumbers(a, i, iEnd, b, j, jEnd);
            if (order != 0)
                return order < 0;
            i = iEnd;
            j = jEnd;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // One text is the beginning of the other, apart from leading zeros; the shorter one comes
    // first.
    if (i < a.size() || j < b.size())
        return j < b.size();
    // Equal but for leading zeros: as texts.
    return a < b;
}

bool lessGroup(const SpecificationGroup& a, const SpecificationGroup& b) {
    const Element& first = a.element;
    const Element& second = b.element;
    if (a.section != b.section)
        return a.section < b.section;
    switch (a.section) {
        case SpecificationSection::AssemblyUnits:
            if (first.supplyDocument != second.supplyDocument)
                return lessNatural(first.supplyDocument, second.supplyDocument);
            return first.name < second.name;
        case SpecificationSection::StandardItems:
            // The kind is an index into the prefix list, so the order of that list is also the
            // printing order of the standards.
            if (a.standardKind != b.standardKind)
                return a.standardKind < b.standardKind;
            if (lessNatural(a.standardNumber, b.standardNumber) ||
                lessNatural(b.standardNumber, a.standardNumber))
                return lessNatural(a.standardNumber, b.standardNumber);
            if (first.name != second.name)
                return lessNatural(first.name, second.name);
            // Falls through to the comparisons after the switch, which the other items use from
            // the start.
            break;
        case SpecificationSection::OtherItems:
            break;
    }
    if (first.refLetters != second.refLetters)
        return first.refLetters < second.refLetters;
    if (first.supplyDocument != second.supplyDocument)
        return first.supplyDocument < second.supplyDocument;
    return first.name < second.name;
}

std::vector<SpecificationGroup> groupElements(const std::vector<Element>& elements,
                                              const SpecificationSections& sections) {
    // Gather in document order: each group starts at the first element of its kind and takes
    // its twins in the order met.
    std::vector<size_t> groupOfElement(elements.size());
    // Index of the first element of each group. For elements A, B, A it holds 0, 1 and
    // groupOfElement holds 0, 1, 0.
    std::vector<size_t> firstOfGroup;
    {
        std::unordered_map<const Element*, size_t, SameKindHash, SameKindEqual> groupOf;
        groupOf.reserve(elements.size());
        for (size_t i = 0; i < elements.size(); ++i) {
            // The size is the number the next new group would get. For a twin, emplace() inserts
            // nothing and returns the entry with the existing number.
            const auto inserted = groupOf.emplace(&elements[i], firstOfGroup.size());
            if (inserted.second)
                firstOfGroup.push_back(i);
            groupOfElement[i] = inserted.first->second;
        }
    }
    QSet<QString> blocks;
    for (const QString& block : sections.blocks)
        blocks.insert(block);
    std::vector<SpecificationGroup> groups(firstOfGroup.size());
    for (size_t g = 0; g < groups.size(); ++g) {
        // A copy of the first twin, whose own quantity stays as it was; the sum goes into
        // group.quantity.
        groups[g].element = elements[firstOfGroup[g]];
        SpecificationGroup& group = groups[g];
        group.section = sectionOf(group.element, blocks, sections.standardPrefixes);
        if (group.section == SpecificationSection::StandardItems) {
            const QString supply = group.element.supplyDocument.trimmed();
            // Cannot be -1 here, because sectionOf() chose this section by the same test. The
            // prefix is cut from the trimmed text, so "ГОСТ 123" leaves "123".
            group.standardKind = standardKind(supply, sections.standardPrefixes);
            group.standardNumber =
                supply.mid(sections.standardPrefixes[group.standardKind].size()).trimmed();
        }
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& element = elements[i];
        SpecificationGroup& group = groups[groupOfElement[i]];
        group.quantity += element.quantity;
        // Number 5 with quantity 3 gives the run 5 to 7, computed in 64 bits. Quantity 0 would end
        // a run before its start. An element that is no parts list item still counts in the
        // quantity but shows no designator.
        if (element.quantity > 0 && isPartsListItem(element))
            group.runs.push_back(
                {element.refNumber, quint64(element.refNumber) + element.quantity - 1});
    }
    // Runs end where a number does not follow the one before by one (the same number twice is
    // two runs).
    for (SpecificationGroup& group : groups) {
        // Joins in place, which needs sorted runs because each is compared with the last kept one
        // only: 1 to 1, 2 to 3 and 5 to 5 become 1 to 3 and 5 to 5.
        std::vector<DesignatorRun>& runs = group.runs;
        std::sort(runs.begin(), runs.end(), [](const DesignatorRun& a, const DesignatorRun& b) {
            return a.first != b.first ? a.first < b.first : a.last < b.last;
        });
        size_t kept = 0;
        for (size_t i = 0; i < runs.size(); ++i) {
            if (kept > 0 && runs[i].first == runs[kept - 1].last + 1)
                runs[kept - 1].last = runs[i].last;
            else
                runs[kept++] = runs[i];
        }
        runs.resize(kept);
    }
    // Must come last: sorting moves the groups, after which the indices in groupOfElement no
    // longer fit.
    element_sort::sort(groups.begin(), groups.end(), lessGroup);
    return groups;
}

bool sameHeadingBlock(const SpecificationGroup& a, const SpecificationGroup& b) {
    return a.section == b.section && a.element.refLetters == b.element.refLetters &&
           a.element.supplyDocument == b.element.supplyDocument &&
           kindWords(a.element).headingWord == kindWords(b.element).headingWord;
}

// Runs 1, 5 and 7 to 9 of letters R give the rows "R1, R5," and "R7...R9". No runs give no rows.
QStringList designatorRows(const SpecificationGroup& group) {
    const QString& letters = group.element.refLetters;
    const auto designator = [&letters](quint64 number) {
        return letters + QString::number(number);
    };
    QStringList rows;
    const std::vector<DesignatorRun>& runs = group.runs;
    for (size_t i = 0; i < runs.size(); ++i) {
        const DesignatorRun& run = runs[i];
        QString row = designator(run.first);
        if (run.last >= run.first + 2) {
            row += QStringLiteral("...") + designator(run.last);
        } else if (run.last == run.first + 1) {
            row += QStringLiteral(", ") + designator(run.last);
        } else if (i + 1 < runs.size() && runs[i + 1].first == runs[i + 1].last) {
            // Two single numbers share a row, so the second is consumed here; a single number
            // before a longer run stands alone.
            ++i;
            row += QStringLiteral(", ") + designator(runs[i].first);
        }
        if (i + 1 < runs.size())
            row += QLatin1Char(',');
        rows << row;
    }
    return rows;
}

}  // namespace bom2eskd
