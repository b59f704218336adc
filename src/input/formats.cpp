#include "input/formats.h"

#include "base/run_log.h"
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
    {"pcad", readPcad},
    {"ad", readAd},
};

}  // namespace

void ReportReading::logRemoved(const Element& element) {
    log_.line(QString::fromUtf8("   Удаляем элемент :  ") + element.toLogText());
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
