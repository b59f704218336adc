/*
 * Turns sheet text back into records by matching each line against two patterns anchored at both
 * ends. parseRecords() splits the text and hands each line to parseRecord(), which tries the text
 * shape first, then the line shape. When neither fits, both flags stay false and only the raw line
 * is filled in.
 */
#include "sheet_records.h"

#include <QRegularExpression>
#include <QStringList>

SheetRecord parseRecord(const QString& line) {
    // A string is written with `\\` and `\"` for a backslash and a quote; x is a number
    // as the generators print one (no leading zero), so that it reads back as printed.
    static const QRegularExpression textRecord(QStringLiteral(
        R"re(^\(text \(pt ((?:0|[1-9]\d*)(?:\.\d+)?) ([\d.]+)\) "((?:[^"\\]|\\.)*)" \(textStyleRef "(GostB-12|GostB-18|\(Default\))"\)(?: \(justify (\w+)\))?\)$)re"));
    // The blank before the closing bracket belongs to the shape; without it the line stays an
    // unknown record.
    static const QRegularExpression lineRecord(QStringLiteral(
        R"re(^\(line \(pt ((?:0|[1-9]\d*)(?:\.\d+)?) ([\d.]+)\) \(pt ((?:0|[1-9]\d*)(?:\.\d+)?) ([\d.]+)\) \)$)re"));
    SheetRecord record;
    record.line = line;
    QRegularExpressionMatch match = textRecord.match(line);
    if (match.hasMatch()) {
        record.isText = true;
        record.x = match.captured(1).toDouble();
        record.y = match.captured(2);
        record.text = match.captured(3);
        record.large = match.captured(4) == QLatin1String("GostB-18");
        record.small = match.captured(4) == QLatin1String("(Default)");
        record.justify = match.captured(5);
        return record;
    }
    match = lineRecord.match(line);
    if (match.hasMatch()) {
        record.isLine = true;
        record.x = match.captured(1).toDouble();
        record.y = match.captured(2);
        record.x2 = match.captured(3).toDouble();
        record.y2 = match.captured(4);
    }
    return record;
}

std::vector<SheetRecord> parseRecords(const QString& sheet) {
    std::vector<SheetRecord> records;
    // Empty lines are dropped, so a record's index can be lower than its line number in the sheet.
    for (const QString& line : sheet.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        records.push_back(parseRecord(line));
    return records;
}
