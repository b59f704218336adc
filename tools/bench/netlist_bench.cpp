// bom2eskd-netlist-bench [--components N] [--runs R] [--dir DIR]
// Times the reading of a KiCad netlist of N components (default 10000) in both syntaxes, as
// KiCad 9 writes them (set A fields, two nets per component), beside its I/O floor: reading the
// file's bytes. For each syntax it prints the medians over R runs (default 7) of the floor, of the
// netlist read into components, and of the whole format reader (components into elements, the
// run log written to a file as in a real run), and their ratios to the floor.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "base/files.h"
#include "base/platform.h"
#include "base/run_log.h"
#include "input/formats.h"
#include "input/kicad_netlist.h"
#include "model/text_pool.h"

using namespace bom2eskd;

namespace {

// The three tables run in parallel: entry k of each describes the same sort of part, so 0 is a
// resistor "R" of 4.7k and 3 a chip "DD" of 1564ЛА3. The 6 in components() is their length, so a
// new sort of part needs an entry in all three and a change of that number.
const char* const kLetters[] = {"R", "C", "L", "DD", "VT", "X"};
// These bytes go into both netlists unconverted, and the XML header declares UTF-8, so the
// literals must be compiled as UTF-8.
const char* const kKinds[] = {"Резистор {Резисторы}",     "Конденсатор {Конденсаторы}",
                              "Дроссель {Дроссели}",      "Микросхема {Микросхемы}",
                              "Транзистор {Транзисторы}", "Вилка {Вилки}"};
const char* const kValues[] = {"4.7k", "100n", "33u", "1564ЛА3", "КТ3102Б", "PLS-4"};

struct Component {
    QByteArray reference, value, kind;
};

std::vector<Component> components(int count) {
    std::vector<Component> list;
    for (int i = 0; i < count; ++i) {
        // Dividing by 6 numbers the parts within their sort, which keeps references unique. For i
        // = 13, k is 1 and 13 / 6 + 1 is 3, giving "C3".
        const int k = i % 6;
        list.push_back(
            {QByteArray(kLetters[k]) + QByteArray::number(i / 6 + 1), kValues[k], kKinds[k]});
    }
    return list;
}

// Values are pasted in without escaping, so the tables above must stay free of characters such as
// & and <. The field set has to match the one in sexpr(), or the two syntaxes would no longer be
// timed on the same data.
QByteArray xml(const std::vector<Component>& list) {
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<export version=\"E\">\n  <design>\n"
        "    <sheet number=\"1\" name=\"/\" tstamps=\"/\">\n      <title_block>\n"
        "        <title>Плата</title>\n        <comment number=\"1\" "
        "value=\"АБВГ.468711.001 Э3\"/>\n      </title_block>\n    </sheet>\n  </design>\n"
        "  <components>\n";
    for (const Component& c : list) {
        out += "    <comp ref=\"" + c.reference + "\">\n      <value>" + c.value +
               "</value>\n      <footprint>Lib:FP_0805</footprint>\n      <fields>\n"
               "        <field name=\"Тип\">" +
               c.kind +
               "</field>\n        <field name=\"Наименование\">Р1-12-0,125-${Значение} "
               "±5%</field>\n        <field name=\"Документ\">ШКАБ.434110.002ТУ</field>\n"
               "        <field name=\"Footprint\">Lib:FP_0805</field>\n"
               "        <field name=\"Datasheet\"/>\n        <field name=\"Description\"/>\n"
               "      </fields>\n      <libsource lib=\"bom\" part=\"R\" description=\"\"/>\n"
               "      <property name=\"Sheetname\" value=\"\"/>\n"
               "      <property name=\"Sheetfile\" value=\"board.kicad_sch\"/>\n"
               "      <sheetpath names=\"/\" tstamps=\"/\"/>\n"
               "      <tstamps>00000000-0000-0000-0000-00004b3a1558</tstamps>\n    </comp>\n";
    }
    out += "  </components>\n  <nets>\n";
    for (size_t i = 0; i < list.size(); ++i) {
        out += "    <net code=\"" + QByteArray::number(static_cast<int>(i + 1)) + "\" name=\"N" +
               QByteArray::number(static_cast<int>(i)) + "\" class=\"Default\">\n";
        // The nets form a ring: net i joins component i to the next one, and the modulo leads the
        // last back to the first. With three components the pairs are 0-1, 1-2 and 2-0, so each
        // component is in two nets. An empty list never gets to the modulo.
        for (size_t j : {i, (i + 1) % list.size()})
            out +=
                "      <node ref=\"" + list[j].reference + "\" pin=\"1\" pintype=\"passive\"/>\n";
        out += "    </net>\n";
    }
    return out + "  </nets>\n</export>\n";
}

// Parentheses are balanced by hand across the pieces. The header leaves "(export" and
// "(components" open, the text before the nets closes the components, and the final pair closes
// the nets and the export.
QByteArray sexpr(const std::vector<Component>& list) {
    QByteArray out =
        "(export (version \"E\")\n  (design\n    (sheet (number \"1\") (name \"/\") (tstamps "
        "\"/\")\n      (title_block\n        (title \"Плата\")\n        (comment (number \"1\") "
        "(value \"АБВГ.468711.001 Э3\")))))\n  (components";
    for (const Component& c : list) {
        out += "\n    (comp (ref \"" + c.reference + "\")\n      (value \"" + c.value +
               "\")\n      (footprint \"Lib:FP_0805\")\n      (fields\n"
               "        (field (name \"Тип\") \"" +
               c.kind +
               "\")\n        (field (name \"Наименование\") \"Р1-12-0,125-${Значение} ±5%\")\n"
               "        (field (name \"Документ\") \"ШКАБ.434110.002ТУ\")\n"
               "        (field (name \"Footprint\") \"Lib:FP_0805\")\n"
               "        (field (name \"Datasheet\"))\n        (field (name \"Description\")))\n"
               "      (libsource (lib \"bom\") (part \"R\") (description \"\"))\n"
               "      (property (name \"Sheetname\") (value \"\"))\n"
               "      (property (name \"Sheetfile\") (value \"board.kicad_sch\"))\n"
               "      (sheetpath (names \"/\") (tstamps \"/\"))\n"
               "      (tstamps \"00000000-0000-0000-0000-00004b3a1558\"))";
    }
    out += ")\n  (nets";
    for (size_t i = 0; i < list.size(); ++i) {
        out += "\n    (net (code \"" + QByteArray::number(static_cast<int>(i + 1)) +
               "\") (name \"N" + QByteArray::number(static_cast<int>(i)) +
               "\") (class \"Default\")";
        for (size_t j : {i, (i + 1) % list.size()})
            out += "\n      (node (ref \"" + list[j].reference +
                   "\") (pin \"1\") (pintype \"passive\"))";
        out += ")";
    }
    return out + "))\n";
}

// Takes a copy, so sorting leaves the caller's order alone. Seven values give index 3, the true
// middle; an even count gives the upper of the two middle ones. There must be at least one value,
// which main() ensures by refusing runs below 1.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// The median seconds of `runs` calls.
double timed(int runs, const std::function<void()>& work) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Whatever the callable does is in the time, including the destruction of its own locals.
        // Results have to leave through captured references.
        work();
        seconds.push_back(timer.nsecsElapsed() / 1e9);
    }
    return median(seconds);
}

}  // namespace

int main(int argc, char** argv) {
    platform::initialise();
    QCoreApplication application(argc, argv);
    int count = 10000;
    int runs = 7;
    QTemporaryDir temporary;
    QString dir = temporary.path();
    const QStringList arguments = application.arguments();
    // Options are taken in pairs of name and value. A last name without a value is ignored, and an
    // unknown name is skipped along with its value.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--components"))
            count = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--runs"))
            runs = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--dir"))
            dir = arguments[i + 1];
    }
    // toInt() gives 0 for text that is no number, so "--runs abc" ends here as well.
    if (count < 1 || runs < 1) {
        std::fprintf(stderr,
                     "usage: bom2eskd-netlist-bench [--components N] [--runs R] "
                     "[--dir DIR]\n");
        return 1;
    }
    const std::vector<Component> list = components(count);
    // Both texts are built before any clock starts, so making them costs no measured time.
    const struct {
        const char* name;
        QByteArray bytes;
    } syntaxes[] = {{"board.xml", xml(list)}, {"board.net", sexpr(list)}};
    std::printf("%d components, medians of %d runs\n", count, runs);
    std::printf("%-10s %9s %10s %12s %8s %12s %8s %9s\n", "netlist", "MB", "floor s",
                "components s", "x floor", "elements s", "x floor", "elements");
    for (const auto& syntax : syntaxes) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(syntax.name);
        QFile file(path);
        // A short write counts as a failure too, since a cut-off netlist would spoil the timings.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(syntax.bytes) != syntax.bytes.size())
            return 2;
        // Closing flushes QFile's buffer, so the reads below find the whole netlist on disk.
        file.close();
        QByteArray bytes;
        const double floor = timed(runs, [&] { files::readTextFile(path, bytes); });
        // The file is read again in each run, so this time contains the floor and the ratio shows
        // the parsing on top of it.
        const double tree = timed(runs, [&] {
            QByteArray content;
            files::readTextFile(path, content);
            input::Netlist netlist;
            input::NetlistError error;
            // A misread netlist or a wrong component count stops the program, because a time for
            // different work would mean nothing.
            if (!input::readNetlist(content, netlist, error) ||
                netlist.components.size() != list.size())
                std::abort();
        });
        size_t elements = 0;
        const double whole = timed(runs, [&] {
            QByteArray content;
            files::readTextFile(path, content);
            // The log is truncated in each run, so it doesn't grow from one run to the next.
            // Locals are destroyed in reverse order: the stream flushes into the file while that
            // is still open, and this happens inside the measured time.
            QFile logFile(dir + QStringLiteral("/bench.log"));
            logFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
            QTextStream stream(&logFile);
            RunLog log(&stream);
            TextPool texts;
            std::vector<Element> read;
            const QString decimalNumber = QStringLiteral("N");
            input::ReportReading reading(log, path, decimalNumber, texts, read);
            input::readKicadNetlist(content, reading);
            // Each run overwrites the count, so the table shows that of the last run.
            elements = read.size();
        });
        // Megabytes are millions of bytes. A floor of 0.002 s and a component time of 0.05 s print
        // a ratio of 25.0. The column widths must agree with the heading above.
        std::printf("%-10s %9.2f %10.4f %12.4f %8.1f %12.4f %8.1f %9zu\n", syntax.name,
                    syntax.bytes.size() / 1e6, floor, tree, tree / floor, whole, whole / floor,
                    elements);
    }
    return 0;
}
