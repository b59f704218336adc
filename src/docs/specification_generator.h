#pragma once

#include <QString>

#include "bom/bom_document.h"
#include "docs/schematic_emitter.h"

/// Writes the specification of one block.
class SpecificationGenerator {
public:
    SpecificationGenerator(const QString& projectDir, const BomDocument& document);
    /// Groups the elements, lays out the sheets and writes the document, with its log section.
    void run();

private:
    BomDocument document_;
    SchematicEmitter emitter_;
};
