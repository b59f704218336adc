// The netlists that KiCad 9 writes of our own boards and of KiCad's demos, read by the reader:
// both syntaxes of each give the same components, and where kicad-cli is installed a fresh
// export gives what the kept fixtures (for machines without KiCad) hold.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "input/kicad_netlist.h"
#include "test_support.h"

namespace {

using bom2eskd::input::Netlist;
using bom2eskd::input::NetlistComponent;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// A component as a line of text: reference, value, standard fields, fields, flags.
QString describe(const NetlistComponent& c) {
    QString text = c.reference + QLatin1Char('|') + c.value + QLatin1Char('|') + c.footprint +
                   QLatin1Char('|') + c.datasheet + QLatin1Char('|') + c.description +
                   QLatin1Char('|') + c.libraryPart;
    for (const auto& field : c.fields)
        text += QLatin1Char('|') + field.first + QLatin1Char('=') + field.second;
    text += QString::fromLatin1("|%1%2%3").arg(c.dnp).arg(c.excludeFromBom).arg(c.excludeFromBoard);
    return text;
}

Netlist read(const QString& path) {
    Netlist netlist;
    bom2eskd::input::NetlistError error;
    EXPECT_TRUE(bom2eskd::input::readNetlist(readFile(path), netlist, error))
        << path.toStdString() << ": " << error.line << ":" << error.column << " "
        << error.message.toStdString();
    return netlist;
}

QStringList describeAll(const Netlist& netlist, bool onBoardOnly) {
    QStringList lines;
    for (const NetlistComponent& c : netlist.components) {
        if (!onBoardOnly || !c.excludeFromBoard)
            lines << describe(c);
    }
    return lines;
}

const char* const kBoards[] = {"examples/kicad/amplifier", "tests/input/kicad/set_b",
                               "tests/input/kicad/complex_hierarchy", "tests/input/kicad/ecc83"};

TEST(KicadFixtures, BothSyntaxesOfEveryBoardGiveTheSameComponents) {
    for (const char* board : kBoards) {
        SCOPED_TRACE(board);
        const QString base = sourceDir() + QLatin1Char('/') + QLatin1String(board);
        const Netlist xml = read(base + QStringLiteral(".xml"));
        const Netlist net = read(base + QStringLiteral(".net"));
        EXPECT_FALSE(xml.components.empty());
        // The s-expression netlist is the board's: it leaves out what is not on the board.
        EXPECT_EQ(describeAll(xml, true), describeAll(net, false));
        EXPECT_EQ(xml.titleBlock.title, net.titleBlock.title);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(xml.titleBlock.comments[i], net.titleBlock.comments[i]);
    }
}

TEST(KicadFixtures, WhatTheBoardsShow) {
    const QString dir = sourceDir() + QStringLiteral("/tests/input/kicad/");
    // A hierarchy with one sheet used twice: each instance its own references.
    const Netlist hierarchy = read(dir + QStringLiteral("complex_hierarchy.xml"));
    QStringList references;
    for (const NetlistComponent& c : hierarchy.components)
        references << c.reference;
    EXPECT_TRUE(references.contains(QStringLiteral("C101")));
    EXPECT_TRUE(references.contains(QStringLiteral("C201")));
    EXPECT_EQ(references.removeDuplicates(), 0);
    // A multi-unit tube is one component.
    const Netlist tubes = read(dir + QStringLiteral("ecc83.xml"));
    int u1 = 0;
    for (const NetlistComponent& c : tubes.components)
        u1 += c.reference == QLatin1String("U1");
    EXPECT_EQ(u1, 1);
    // Our own board: the title block, the unannotated symbol, the flags.
    const Netlist own = read(dir + QStringLiteral("set_b.xml"));
    EXPECT_EQ(own.titleBlock.comments[0], u("АБВГ.467444.020Э3"));
    QStringList flagged;
    for (const NetlistComponent& c : own.components) {
        if (c.dnp || c.excludeFromBom || c.excludeFromBoard || c.reference.contains(u("?")))
            flagged << describe(c).section(QLatin1Char('|'), 0, 0) +
                           describe(c).section(QLatin1Char('|'), -1);
    }
    EXPECT_EQ(flagged, QStringList({u("R3100"), u("R4010"), u("R?000")}));
}

TEST(KicadFixtures, AFreshExportByKicadGivesTheKeptFixtures) {
    SKIP_ON_WINDOWS_NEEDS("kicad-cli");
    if (QStandardPaths::findExecutable(QStringLiteral("kicad-cli")).isEmpty())
        GTEST_SKIP() << "kicad-cli is not installed; the kept fixtures stand for it";
    QTemporaryDir fresh;
    ASSERT_TRUE(fresh.isValid());
    QProcess exporter;
    exporter.setProcessChannelMode(QProcess::MergedChannels);
    exporter.start(QStringLiteral("bash"),
                   {sourceDir() + QStringLiteral("/tests/input/kicad/export.sh"), fresh.path()});
    const RunResult result = finishRun(exporter);
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
    for (const char* board : kBoards) {
        for (const char* suffix : {".xml", ".net"}) {
            SCOPED_TRACE(std::string(board) + suffix);
            const QString kept =
                sourceDir() + QLatin1Char('/') + QLatin1String(board) + QLatin1String(suffix);
            const QString exported = fresh.path() + QLatin1Char('/') + QFileInfo(kept).fileName();
            const Netlist a = read(kept);
            const Netlist b = read(exported);
            EXPECT_EQ(describeAll(a, false), describeAll(b, false));
            EXPECT_EQ(a.titleBlock.title, b.titleBlock.title);
        }
    }
}

}  // namespace
