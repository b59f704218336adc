#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "model/element.h"

namespace bom2eskd {

/// Designators of one letter code whose numbers follow each other, from `first` to `last`.
struct DesignatorRun {
    quint64 first;
    quint64 last;
};

/// The sections of a specification that list the elements of a block, in print order.
enum class SpecificationSection {
    /// Lines that stand for another block of the project (after the printed circuit board).
    AssemblyUnits,
    /// Elements whose supply document is a standard.
    StandardItems,
    /// The rest.
    OtherItems,
};

/// The identical elements of a block (same letters, name, explanation and supply document)
/// that one specification entry lists.
struct SpecificationGroup {
    /// The first of them: the texts of the entry.
    Element element;
    SpecificationSection section = SpecificationSection::OtherItems;
    /// Standard items: the kind of their standard (the index of its prefix) and its number
    /// (the supply document after the prefix).
    int standardKind = -1;
    QString standardNumber;
    /// The sum of their quantities.
    quint64 quantity = 0;
    /// The designators they cover (a line of quantity q covers q numbers from its own), in
    /// ascending order, as runs; only of the elements the parts list lists (none for COMPO
    /// items, whose letters are no designator).
    std::vector<DesignatorRun> runs;
};

/// What decides the section of an element.
struct SpecificationSections {
    /// The decimal numbers of the blocks a report line may stand for (its supply document is
    /// one of them): the blocks of the project but the top-level one, the block itself left out.
    QStringList blocks;
    /// The beginnings of supply documents that are standards, one per kind of standard in the
    /// order of the kinds (the longest that matches decides; it must be followed by a
    /// non-letter or end the supply document).
    QStringList standardPrefixes = defaultStandardPrefixes();

    /// Interstate, national, industry and organisation standards: "ГОСТ", "ГОСТ Р", "ОСТ",
    /// "СТО", "СТП".
    static QStringList defaultStandardPrefixes();
};

/// The kind of standard a supply document names: the index of its prefix in `prefixes`, the
/// longest that matches; -1 when it is none.
int standardKind(const QString& supplyDocument, const QStringList& prefixes);

/// Compares two texts with their runs of digits taken as numbers ("М3" before "М10", "ГОСТ
/// 7798-70" before "ГОСТ 17473-80"); otherwise as texts compare. A strict order.
bool lessNatural(const QString& a, const QString& b);

/// Print order of two groups of one section. Assembly units: by designation (the supply
/// document, numbers as numbers), then name. Standard items: by the kind of standard, then
/// its number, then the item's name (its main parameters, numbers as numbers). Other items:
/// by designator letters, then supply document, then name.
bool lessGroup(const SpecificationGroup& a, const SpecificationGroup& b);

/// Gathers the elements into groups of identical ones, in print order: by section, then by
/// lessGroup.
std::vector<SpecificationGroup> groupElements(const std::vector<Element>& elements,
                                              const SpecificationSections& sections);

/// Whether two groups stand under one group heading: the same section, designator letters,
/// supply document and heading word.
bool sameHeadingBlock(const SpecificationGroup& a, const SpecificationGroup& b);

/// The note rows of a group's designators: a run of three or more as a range ("C1...C3"), of
/// two as a pair ("C7, C8"), a single one paired with a single one after it ("C5, C9"); every
/// row but the last ends in a comma.
QStringList designatorRows(const SpecificationGroup& group);

}  // namespace bom2eskd
