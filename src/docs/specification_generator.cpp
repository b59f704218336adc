/*
 * Binds a copy of one block's document to sp_canvas.sch and an output path of the bare decimal
 * number plus ".sch".
 */
#include "docs/specification_generator.h"

SpecificationGenerator::SpecificationGenerator(const QString& projectDir,
                                               const BomDocument& document)
    : document_(document),
      emitter_(QStringLiteral("sp_canvas.sch"),
               projectDir + QStringLiteral("/../out/") + document.decimalNumber +
                   QStringLiteral(".sch")) {}

void SpecificationGenerator::run() {}
