#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "element_builder.h"
#include "model/element.h"
#include "sheet_records.h"
#include "test_support.h"

using namespace bom2eskd;

/// The top-level block of the test projects.
inline QString topBlock() {
    return QStringLiteral("АБВГ.468000.001");
}

/// An element of the purchased list: one of it in the top-level block, supplied under "ТУ";
/// the test names the rest.
inline ElementBuilder item() {
    return ElementBuilder().supply("ТУ").block(topBlock()).quantity(1);
}

/// The decimal number of the n-th sub-block.
inline QString subBlock(int n) {
    return QStringLiteral("АБВГ.468100.%1").arg(n, 3, 10, QLatin1Char('0'));
}

/// The text and line records of a sheet text; a line that is no such record fails the parse
/// (`ok` false) and is left out.
inline std::vector<SheetRecord> parseSheet(const QString& sheet, bool* ok = nullptr) {
    std::vector<SheetRecord> records;
    if (ok)
        *ok = sheet.endsWith(QLatin1Char('\n'));
    for (const SheetRecord& r : parseRecords(sheet)) {
        if (r.isText || r.isLine)
            records.push_back(r);
        else if (ok)
            *ok = false;
    }
    return records;
}

/// The text records of one row of a sheet (footer included), by x.
inline std::map<int, QString> rowAt(const QString& sheet, int y) {
    std::map<int, QString> row;
    for (const SheetRecord& r : parseSheet(sheet)) {
        if (!r.isLine && r.y == QString::number(y))
            row[r.x] = r.text;
    }
    return row;
}

/// The y values of the rows that hold text on a sheet, footer (y 10 and 7) excluded, top down.
inline std::vector<int> rowYs(const QString& sheet) {
    std::set<int, std::greater<int>> ys;
    for (const SheetRecord& r : parseSheet(sheet)) {
        if (!r.isLine && r.y.toInt() > 10)
            ys.insert(r.y.toInt());
    }
    return std::vector<int>(ys.begin(), ys.end());
}

/// Shorthand for building expected rows.
using Row = std::map<int, QString>;
inline QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}
