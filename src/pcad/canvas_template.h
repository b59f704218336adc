#pragma once

#include <QByteArray>
#include <QByteArrayList>

namespace bom2eskd {

namespace pcad {

/// A document made from its canvas.
struct ExpandedCanvas {
    /// The document's bytes.
    QByteArray document;
    /// How many sheet blocks found a marker line; the rest are left out.
    int placed = 0;
    /// How many copies of the canvas's last sheet form were added.
    int copies = 0;
};

/// The canvas template expansion, pure (bytes in, bytes out): every canvas line as its bytes
/// with CR LF, and after the k-th line that contains "fieldSetRef" the block of sheet k (its
/// bytes, Windows-1251) with its LFs written as CR LF. When the canvas has fewer marker lines than
/// there are sheets, copies of its last sheet form (the "(sheet ...)" around the last marker line)
/// are added after it, each numbered on (its sheetNum, its sheetOrderNum and its name "Sheet<N>").
/// The title block's values are set before, on the canvas (canvas_fields.h).
ExpandedCanvas expandCanvas(const QByteArray& canvas, const QByteArrayList& sheets);

/// How many lines of a canvas hold the marker "fieldSetRef": the sheet blocks it places
/// before it adds copies of its last sheet form.
int markerLineCount(const QByteArray& canvas);

/// A sheet block as expandCanvas() writes it into the document: its LFs as CR LF.
QByteArray sheetBlockLines(const QByteArray& block);

}  // namespace pcad

}  // namespace bom2eskd
