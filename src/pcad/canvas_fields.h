#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace bom2eskd {

/// The title block of a document's copy of its canvas: the values of the canvas's fields
/// and what else the copy changes before the document's sheets go in. Each function takes
/// the bytes of a P-CAD ASCII file (Windows-1251) and gives the changed bytes; everything it
/// does not change stays byte for byte.
namespace pcad {

/// One field of the design's "(Default)" field set and the value it gets.
struct FieldValue {
    QString name;
    QString value;
};

/// The `fieldDef`s of the "(Default)" field set, in file order; none without such a set.
std::vector<FieldValue> fieldDefs(const QByteArray& file);

/// Sets the value of each named `fieldDef` of the "(Default)" field set (an empty value
/// leaves the canvas's own); a field the set lacks gets a `fieldDef` at the set's end, on a
/// line ended as the line before it, unless its value is empty. A file without a
/// "(Default)" field set is returned as it is.
QByteArray setFieldValues(const QByteArray& file, const std::vector<FieldValue>& values);

/// Replaces every string "?NAME?" (the stand-in of a field in a rotated cell, where P-CAD's
/// field record cannot go) by the value of the field NAME, for each field given.
QByteArray fillFieldStandIns(const QByteArray& file, const std::vector<FieldValue>& values);

/// Leaves out the sheets after the one that holds the `sheetCount`-th line with
/// "fieldSetRef" (the place of the document's last sheet); with fewer such lines, or a
/// `sheetCount` below 1, the file is returned as it is.
QByteArray dropSurplusSheets(const QByteArray& file, int sheetCount);

/// Replaces every placeholder "?КОД ПЛАТЫ ПЕЧАТНОЙ?" by the printed circuit board's
/// designation, written as P-CAD strings write it; an empty designation changes nothing.
QByteArray replaceBoardPlaceholder(const QByteArray& file, const QString& designation);

}  // namespace pcad

}  // namespace bom2eskd
