#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "model/element.h"

namespace bom2eskd {

namespace sheets {
struct RunContext;
}

/// The plain list "ВП.txt": one TAB-separated line per element, Windows-1251, CR LF.
QByteArray purchasedTextList(const std::vector<Element>& purchased);

/// The order list "ВП_для_заказа.txt": a header line, then one line per component with the
/// quantities of directly following other-block elements added up; Windows-1251, CR LF.
QByteArray purchasedOrderList(const std::vector<Element>& purchased);

/// A component whose quantity the purchased-items list cannot print: `element` is the first
/// too large, or (`total`) the first of a run of other-block elements whose quantities add up
/// to more than kLargestQuantity (as the sheet's and the order list's totals add them).
struct QuantityTooLarge {
    const Element* element;
    bool total;
};

/// Every quantity of the list, and every total of a component over the blocks, that is larger
/// than kLargestQuantity; empty when the list can be printed.
std::vector<QuantityTooLarge> quantitiesTooLarge(const std::vector<Element>& purchased);

/// Replaces the file at `path` by `content` atomically, with its run-log lines; a failure is
/// logged and leaves an earlier file as it was. False when the file was not written whole.
/// In the run `run`: its log, and its commit batch where the sync and rename wait.
bool writePurchasedListFile(const sheets::RunContext& run, const QString& path,
                            const QByteArray& content);

}  // namespace bom2eskd
