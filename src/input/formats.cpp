/*
 * Finds the reader of a report in one constant table, by the word that names the format or, for a
 * board given alone, by its file suffix; the two quoted-line formats share one reader and differ
 * in the separator.
 */
#include "input/formats.h"

#include "base/run_log.h"
#include "input/kicad_netlist.h"
#include "input/quoted_lines.h"

namespace bom2eskd {

namespace input {

namespace {

void readPcad(const QByteArray& bytes, ReportReading& reading) {
    readQuotedLines(bytes, QLatin1Char('@'), reading);
}

void readAd(const QByteArray& bytes, ReportReading& reading) {
    readQuotedLines(bytes, QLatin1Char('\t'), reading);
}

/// Every report format the project file may name, one row each.
const Format kFormats[] = {
    {"pcad", "bom", readPcad},
    {"ad", "bom", readAd},
    {"kicad", "xml net", readKicadNetlist},
};
/// The format of a board given alone.
const char kBoardFormat[] = "kicad";

}  // namespace

const ReadingOptions& ReportReading::noOptions() {
    // A reading keeps a reference to its options, so this default has to outlive it; a static
    // does.
    static const ReadingOptions none;
    return none;
}

void ReportReading::logRemoved(const Element& element) {
    log_.line(QString::fromUtf8("   Удаляем элемент :  ") + element.toLogText());
}

bool takesSuffix(const Format& format, const QString& suffix) {
    // Whole words are compared, case included: "xml net" takes "net" but neither "ne" nor "NET".
    return !suffix.isEmpty() &&
           QString::fromLatin1(format.suffixes).split(QLatin1Char(' ')).contains(suffix);
}

QString suffixesOf(const Format& format) {
    return QLatin1Char('.') + QString::fromLatin1(format.suffixes)
                                  .split(QLatin1Char(' '))
                                  .join(QString::fromUtf8(" или ."));
}

const Format* boardFormat(const QString& suffix) {
    const Format* format = findFormat(QLatin1String(kBoardFormat));
    return format && takesSuffix(*format, suffix) ? format : nullptr;
}

const Format* findFormat(const QString& name) {
    for (const Format& format : kFormats) {
        if (name == QLatin1String(format.name))
            return &format;
    }
    return nullptr;
}

}  // namespace input

}  // namespace bom2eskd
