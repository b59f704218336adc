#pragma once

#include <QString>

#include "bom/bom_document.h"
#include "docs/schematic_emitter.h"

/// Writes the parts list (ПЭ3) of one block.
class PartsListGenerator {
public:
    PartsListGenerator(const QString& projectDir, const BomDocument& document);
    /// Lays out the rows on sheets and writes the document, with its run-log section.
    void run();

private:
    BomDocument document_;
    SchematicEmitter emitter_;
};
