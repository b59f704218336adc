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

/// What keeps the bytes of a canvas from being a whole sheet file that documents can be made
/// from, with the line (from 1) where it shows; none for a whole one. A canvas that was cut
/// short, is empty or holds no sheet form would make documents that stop in the middle of a
/// record or hold nothing. (A sheet form without marker lines is whole: its document is the
/// bare form.)
struct CanvasFault {
    enum Kind {
        None,
        /// No bytes but blanks.
        Empty,
        /// A string in double quotes opened at `line` is never closed.
        UnclosedString,
        /// A list opened at `line` (the innermost one) is never closed.
        UnclosedList,
        /// A ')' at `line` closes no list.
        StrayClose,
        /// Neither a "(sheet" list nor a marker line: nowhere to put a sheet.
        NoForm,
    };
    Kind kind = None;
    int line = 0;
};

/// Checks a canvas as above: strings and lists read as the sheet reader reads them (the file
/// name after the first keyword raw), one pass, no nesting limit.
CanvasFault checkCanvas(const QByteArray& canvas);

/// A sheet block as expandCanvas() writes it into the document: its LFs as CR LF.
QByteArray sheetBlockLines(const QByteArray& block);

}  // namespace pcad

}  // namespace bom2eskd
