/*
 * Fixes the paths of the three purchased-items outputs at construction: each lies in the "out"
 * folder next to the project folder and begins with the top decimal number.
 */
#include "docs/purchased_list_generator.h"

// The list is kept by reference, not copied, so the caller's vector must outlive this object.
PurchasedListGenerator::PurchasedListGenerator(const QString& projectDir,
                                               std::vector<Element>& purchased,
                                               const QString& topDecimalNumber)
    : purchased_(purchased),
      topDecimalNumber_(topDecimalNumber),
      textListPath_(projectDir + QStringLiteral("/../out/") + topDecimalNumber +
                    QStringLiteral("ВП.txt")),
      orderListPath_(projectDir + QStringLiteral("/../out/") + topDecimalNumber +
                     QStringLiteral("ВП_для_заказа.txt")),
      emitter_(QStringLiteral("vp_canvas.sch"), projectDir + QStringLiteral("/../out/") +
                                                    topDecimalNumber + QStringLiteral("ВП.sch")) {}

void PurchasedListGenerator::writeSheet() {}

void PurchasedListGenerator::writeTextList() {}

void PurchasedListGenerator::writeOrderList() {}
