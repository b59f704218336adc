#pragma once

#include <QString>

#include <vector>

#include "bom/element.h"
#include "docs/schematic_emitter.h"

/// Writes the purchased-items list (ВП) of the whole project and its two text lists.
/// Sorts and merges the driver's purchased list in place.
class PurchasedListGenerator {
public:
    PurchasedListGenerator(const QString& projectDir, std::vector<Element>& purchased,
                           const QString& topDecimalNumber);
    /// Sorts and merges the list and writes the sheet file, with its run-log section.
    void writeSheet();
    /// Writes the plain list "ВП.txt".
    void writeTextList();
    /// Writes the order list "ВП_для_заказа.txt".
    void writeOrderList();

private:
    std::vector<Element>& purchased_;
    QString topDecimalNumber_;
    QString textListPath_;
    QString orderListPath_;
    SchematicEmitter emitter_;
};
