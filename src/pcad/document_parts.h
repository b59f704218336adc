#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include "pcad/canvas_template.h"
#include "pcad/schematic_reader.h"

namespace bom2eskd {

namespace pcad {

/// What a document file is made of: its canvas with the title block filled in (and the sheets
/// after the document's last left out), the blocks of its sheets (Windows-1251, LF line ends),
/// and the board's designation for the placeholders "?КОД ПЛАТЫ ПЕЧАТНОЙ?" (empty: they stay).
struct DocumentParts {
    QByteArray canvas;
    QByteArrayList blocks;
    QString board;
};

/// The document made of its parts: the canvas with the blocks inserted (see expandCanvas()),
/// the board's designation in place of its placeholders.
ExpandedCanvas assembleDocument(const DocumentParts& parts);

/// How readDocument() read a document's sheets.
enum class DocumentReading {
    /// The bytes are no sheet file (`error` says why).
    Failed,
    /// From the document's bytes, as SchematicReader::read() reads any file.
    Whole,
    /// From its parts: the copies of the canvas's last sheet form made from one read copy,
    /// each with its own block.
    Composed,
};

/// Reads the sheets of `document`, the bytes assembleDocument() made of `parts`, as
/// `reader.read(document, ...)` reads them (the warnings, which name lines of the bytes read,
/// aside). A long document is mostly copies of its canvas's last sheet form, each with its own
/// block: when it has more than two, the first two are read with the canvas, and the others
/// are made from the second with their blocks read alone. A document not made as that
/// expects (its blocks not whole records, copies not numbered one after another, ...) is read
/// whole.
DocumentReading readDocument(SchematicReader& reader, const DocumentParts& parts,
                             const QByteArray& document, Schematic& schematic, QString& error);

/// As readDocument() above, for the document that assembleDocument() makes of `parts`: made
/// only when it is read whole, so that the bytes of a long document need not be kept.
DocumentReading readDocument(SchematicReader& reader, const DocumentParts& parts,
                             Schematic& schematic, QString& error);

}  // namespace pcad

}  // namespace bom2eskd
