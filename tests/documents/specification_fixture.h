#pragma once

#include <QString>
#include <QStringList>
#include <QTextCodec>

#include <string>
#include <vector>

#include "base/cp1251_codec.h"
#include "documents/specification_generator.h"
#include "element_builder.h"
#include "model/bom_document.h"
#include "sheet_records.h"
#include "test_support.h"

using namespace bom2eskd;

/// Decimal number of the block in the tests.
inline const char* testBlock() {
    return "АБВГ.468000.001";
}

/// An element of the test block: one of it, supplied under "ТУ"; the test names the rest.
inline ElementBuilder part() {
    return ElementBuilder().quantity(1).supply("ТУ").block(testBlock());
}

/// Elements like `like` with the given designator numbers.
inline std::vector<Element> parts(const ElementBuilder& like, const std::vector<quint32>& numbers) {
    std::vector<Element> result;
    for (quint32 number : numbers)
        result.push_back(ElementBuilder(like).number(number));
    return result;
}

/// Elements like `like` in `rows` pairs (1, 2, 4, 5, 7, 8, ... from `first`): one note row each.
inline std::vector<Element> pairs(const ElementBuilder& like, int rows, quint32 first = 1) {
    std::vector<quint32> numbers;
    for (int i = 0; i < rows; ++i) {
        numbers.push_back(first + static_cast<quint32>(3 * i));
        numbers.push_back(first + static_cast<quint32>(3 * i + 1));
    }
    return parts(like, numbers);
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

/// The sheet texts of the specification of the elements, laid out without writing a file
/// (decoded), and the warnings of the layout.
inline std::vector<std::string> layOut(const std::vector<Element>& elements,
                                       const SpecificationInputs& inputs = SpecificationInputs(),
                                       QStringList* warnings = nullptr) {
    const sheets::LaidOutSheets laidOut =
        SpecificationGenerator::layOut(document(elements), inputs);
    std::vector<std::string> result;
    for (const QByteArray& sheet : laidOut.sheets)
        result.push_back(windows1251()->toUnicode(sheet).toStdString());
    if (warnings)
        *warnings = laidOut.warnings;
    return result;
}

/// Inputs whose project has the blocks `blocks` (decimal numbers a line may stand for).
inline SpecificationInputs withBlocks(const QStringList& blocks) {
    SpecificationInputs inputs;
    inputs.sections.blocks = blocks;
    return inputs;
}

/// The records of a sheet text, a text record as "x y text", a line as "line x1 y1 x2 y2".
inline std::vector<std::string> records(const std::string& sheet) {
    std::vector<std::string> result;
    for (const SheetRecord& r : parseRecords(QString::fromStdString(sheet))) {
        if (r.isText)
            result.push_back(
                (QString::number(r.x) + QLatin1Char(' ') + r.y + QLatin1Char(' ') + r.text)
                    .toStdString());
        else if (r.isLine)
            result.push_back(QStringList({QStringLiteral("line"), QString::number(r.x), r.y,
                                          QString::number(r.x2), r.y2})
                                 .join(QLatin1Char(' '))
                                 .toStdString());
        else
            result.push_back("unknown record: " + r.line.toStdString());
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

/// The designators of a sheet: the texts at the note column's x but the notes of the format
/// marks, as "y text".
inline std::vector<std::string> designators(const std::string& sheet) {
    std::vector<std::string> result;
    for (const std::string& note : column(sheet, 185)) {
        if (note.find("* ДЭ, А5") == std::string::npos)
            result.push_back(note);
    }
    return result;
}

/// The designators of all sheets, in order.
inline std::vector<std::string> allNotes(const std::vector<std::string>& sheets) {
    std::vector<std::string> result;
    for (size_t i = 0; i < sheets.size(); ++i) {
        for (const std::string& note : designators(sheets[i]))
            result.push_back(note.substr(note.find(' ') + 1));
    }
    return result;
}
