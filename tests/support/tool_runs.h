#pragma once

// Helpers of the tests that run the canvas and preview tools (tests/canvas, tests/sheets):
// paths of the canvases and tools, tool runs.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "test_support.h"

namespace canvastest {

/// The three canvases the project ships.
inline const QStringList& canvasNames() {
    static const QStringList names = {QStringLiteral("per_canvas.sch"),
                                      QStringLiteral("sp_canvas.sch"),
                                      QStringLiteral("vp_canvas.sch")};
    return names;
}

inline QString canvasPath(const QString& name) {
    return sourceDir() + QStringLiteral("/canvas/") + name;
}

inline QString formsDir() {
    return sourceDir() + QStringLiteral("/tools/forms");
}

inline QString canvasTool() {
    return canvasToolPath();
}
inline QString previewTool() {
    return previewToolPath();
}

/// What one run of a program did.
struct ToolRun {
    bool finished = false;  // started, ended by itself, did not crash
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolRun runTool(const QString& program, const QStringList& arguments,
                       int timeoutMs = 60000) {
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.finished = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

}  // namespace canvastest
