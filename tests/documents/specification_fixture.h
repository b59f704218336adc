#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "documents/specification_generator.h"
#include "model/bom_document.h"
#include "test_support.h"

using namespace bom2eskd;

/// Decimal number of the block in the tests.
inline const char* testBlock() {
    return "АБВГ.468000.001";
}

/// One element of the test block.
inline Element part(const char* letters, quint32 number, const char* name,
                    const char* supply = "ТУ", const char* explanation = "") {
    Element element;
    element.quantity = 1;
    element.refLetters = QString::fromUtf8(letters);
    element.refNumber = number;
    element.name = QString::fromUtf8(name);
    element.supplyDocument = QString::fromUtf8(supply);
    element.explanation = QString::fromUtf8(explanation);
    element.decimalNumber = QString::fromUtf8(testBlock());
    return element;
}

/// Identical elements with the given designator numbers.
inline std::vector<Element> parts(const char* letters, const std::vector<quint32>& numbers,
                                  const char* name, const char* supply = "ТУ",
                                  const char* explanation = "") {
    std::vector<Element> result;
    for (quint32 number : numbers)
        result.push_back(part(letters, number, name, supply, explanation));
    return result;
}

/// Identical elements in `rows` pairs (1, 2, 4, 5, 7, 8, ... from `first`): one note row each.
inline std::vector<Element> pairs(const char* letters, int rows, const char* name,
                                  const char* supply = "ТУ", const char* explanation = "",
                                  quint32 first = 1) {
    std::vector<quint32> numbers;
    for (int i = 0; i < rows; ++i) {
        numbers.push_back(first + static_cast<quint32>(3 * i));
        numbers.push_back(first + static_cast<quint32>(3 * i + 1));
    }
    return parts(letters, numbers, name, supply, explanation);
}

/// Joins element lists.
inline std::vector<Element> join(std::vector<std::vector<Element>> lists) {
    std::vector<Element> result;
    for (const std::vector<Element>& list : lists)
        result.insert(result.end(), list.begin(), list.end());
    return result;
}

/// The block document of the elements.
inline BomDocument document(const std::vector<Element>& elements) {
    BomDocument result;
    result.decimalNumber = QString::fromUtf8(testBlock());
    result.elements = elements;
    return result;
}

/// The sheet texts of the specification of the elements, laid out without writing a file.
inline std::vector<std::string> layOut(const std::vector<Element>& elements) {
    LogCapture log;
    SpecificationGenerator generator(log, files::OutputFolder{QStringLiteral("/nowhere/out"), {}},
                                     QStringLiteral("/nowhere/canvas"), document(elements));
    generator.layOutSheets();
    std::vector<std::string> result;
    for (const QString& sheet : generator.sheets())
        result.push_back(sheet.toStdString());
    return result;
}

/// The records of a sheet text, a text record as "x y text", a line as "line x1 y1 x2 y2".
inline std::vector<std::string> records(const std::string& sheet) {
    static const QRegularExpression text(QStringLiteral(
        "^\\(text \\(pt (\\d+) (\\d+)\\) \"(.*)\" \\(textStyleRef \"GostB-1[28]\"\\)\\)$"));
    static const QRegularExpression line(
        QStringLiteral("^\\(line \\(pt (\\d+) ([\\d.]+)\\) \\(pt (\\d+) ([\\d.]+)\\) \\)$"));
    std::vector<std::string> result;
    const QStringList lines = QString::fromStdString(sheet).split(QLatin1Char('\n'));
    for (const QString& record : lines) {
        QRegularExpressionMatch match = text.match(record);
        if (match.hasMatch()) {
            result.push_back((match.captured(1) + QLatin1Char(' ') + match.captured(2) +
                              QLatin1Char(' ') + match.captured(3))
                                 .toStdString());
            continue;
        }
        match = line.match(record);
        if (match.hasMatch())
            result.push_back(QStringList({QStringLiteral("line"), match.captured(1),
                                          match.captured(2), match.captured(3), match.captured(4)})
                                 .join(QLatin1Char(' '))
                                 .toStdString());
        else if (!record.isEmpty())
            result.push_back("unknown record: " + record.toStdString());
    }
    return result;
}

/// The text records of a sheet that stand in column `x`, as "y text".
inline std::vector<std::string> column(const std::string& sheet, int x) {
    const std::string prefix = std::to_string(x) + " ";
    std::vector<std::string> result;
    for (const std::string& record : records(sheet)) {
        if (record.compare(0, prefix.size(), prefix) == 0)
            result.push_back(record.substr(prefix.size()));
    }
    return result;
}

/// The note rows of a group made by `pairs`, in order (the last without a comma).
inline std::vector<std::string> pairNotes(const char* letters, int rows, quint32 first = 1) {
    std::vector<std::string> result;
    for (int i = 0; i < rows; ++i) {
        const std::string number = std::to_string(first + static_cast<quint32>(3 * i));
        const std::string next = std::to_string(first + static_cast<quint32>(3 * i + 1));
        result.push_back(letters + number + ", " + letters + next + (i + 1 < rows ? "," : ""));
    }
    return result;
}

/// The records from the first one that starts with `start` on, at most `count` of them.
inline std::vector<std::string> recordsFrom(const std::string& sheet, const std::string& start,
                                            size_t count) {
    const std::vector<std::string> all = records(sheet);
    std::vector<std::string> result;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].compare(0, start.size(), start) != 0)
            continue;
        for (size_t j = i; j < all.size() && j < i + count; ++j)
            result.push_back(all[j]);
        break;
    }
    return result;
}

/// The note texts of all sheets after sheet 1, in order.
inline std::vector<std::string> allNotes(const std::vector<std::string>& sheets) {
    std::vector<std::string> result;
    for (size_t i = 1; i < sheets.size(); ++i) {
        for (const std::string& note : column(sheets[i], 185))
            result.push_back(note.substr(note.find(' ') + 1));
    }
    return result;
}
