#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "model/element.h"

using namespace bom2eskd;

/// Prints texts readably in test failures.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << text.toStdString();
}

/// The top-level block of the test projects.
inline QString topBlock() {
    return QStringLiteral("АБВГ.468000.001");
}

/// An element of the purchased list.
inline Element element(const char* letters, const char* name, const char* explanation = "",
                       const char* supply = "ТУ", const QString& block = topBlock(),
                       quint32 quantity = 1) {
    Element e;
    e.refLetters = QString::fromUtf8(letters);
    e.name = QString::fromUtf8(name);
    e.explanation = QString::fromUtf8(explanation);
    e.supplyDocument = QString::fromUtf8(supply);
    e.decimalNumber = block;
    e.quantity = quantity;
    return e;
}

/// The decimal number of the n-th sub-block.
inline QString subBlock(int n) {
    return QStringLiteral("АБВГ.468100.%1").arg(n, 3, 10, QLatin1Char('0'));
}

/// One record of a sheet text.
struct SheetRecord {
    bool isLine = false;
    int x = 0;
    QString y;  // as printed
    int x2 = 0;
    QString y2;
    QString text;
    bool large = false;
};

/// Parses the records of a sheet text; a line that is no record fails the parse (empty result
/// with `ok` false).
inline std::vector<SheetRecord> parseSheet(const QString& sheet, bool* ok = nullptr) {
    static const QRegularExpression textRecord(QStringLiteral(
        R"re(^\(text \(pt (\d+) (\d+)\) "([^"]*)" \(textStyleRef "GostB-(12|18)"\)\)$)re"));
    static const QRegularExpression lineRecord(
        QStringLiteral(R"re(^\(line \(pt (\d+) ([\d.]+)\) \(pt (\d+) ([\d.]+)\) \)$)re"));
    std::vector<SheetRecord> records;
    if (ok)
        *ok = sheet.endsWith(QLatin1Char('\n'));
    for (const QString& line : sheet.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        SheetRecord r;
        QRegularExpressionMatch m = textRecord.match(line);
        if (m.hasMatch()) {
            r.x = m.captured(1).toInt();
            r.y = m.captured(2);
            r.text = m.captured(3);
            r.large = m.captured(4) == QLatin1String("18");
        } else {
            m = lineRecord.match(line);
            if (!m.hasMatch()) {
                if (ok)
                    *ok = false;
                continue;
            }
            r.isLine = true;
            r.x = m.captured(1).toInt();
            r.y = m.captured(2);
            r.x2 = m.captured(3).toInt();
            r.y2 = m.captured(4);
        }
        records.push_back(r);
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
