/*
 * Binds a copy of one block's document to the canvas per_canvas.sch and to an output path ending
 * in the block's decimal number plus "ПЭ3.sch".
 */
#include "docs/parts_list_generator.h"

PartsListGenerator::PartsListGenerator(const QString& projectDir, const BomDocument& document)
    : document_(document),
      emitter_(QStringLiteral("per_canvas.sch"), projectDir + QStringLiteral("/../out/") +
                                                     document.decimalNumber +
                                                     QStringLiteral("ПЭ3.sch")) {}

void PartsListGenerator::run() {}
