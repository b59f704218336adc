#pragma once

#include <QString>

namespace bom2eskd {

/// A group heading of the purchased-items sheet; x values are offsets from the name column.
struct PurchasedGroupHeading {
    /// The exact letters of the group.
    const char* refLetters;
    /// The heading text.
    const char* text;
    /// Where the text stands.
    int textOffset;
    /// Where the underline begins and ends.
    int underlineFromOffset;
    int underlineToOffset;
};

/// The heading of a group of the purchased-items sheet; null for letters without one.
const PurchasedGroupHeading* findPurchasedGroupHeading(const QString& refLetters);

/// The kind word of a group's first entry on the purchased-items sheet; empty when none.
QString purchasedSheetKindWord(const QString& refLetters);

/// The kind word of the order list; empty when none.
QString purchasedOrderKindWord(const QString& refLetters);

}  // namespace bom2eskd
