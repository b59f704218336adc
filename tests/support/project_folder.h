#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "base/files.h"
#include "base/platform.h"
#include "test_support.h"

using namespace bom2eskd;

/// A temporary project as a run meets it: project/ (the project file p.do and its reports, or
/// the demo's), canvas/ beside it (empty until copyCanvases() or a test writes canvases), out/
/// for the documents and the run log, and run/, the working folder of runs of the real program.
class ProjectFolder {
  public:
    ProjectFolder() : root_(QFileInfo(temporary_.path()).canonicalFilePath()) {
        platform::initialise();
        EXPECT_TRUE(temporary_.isValid());
        QDir root(root_);
        for (const char* folder : {"project", "canvas", "out", "run"})
            EXPECT_TRUE(root.mkpath(QLatin1String(folder)));
    }
    ProjectFolder(const ProjectFolder&) = delete;
    ProjectFolder& operator=(const ProjectFolder&) = delete;

    /// The temporary root (its canonical path, as the program resolves it).
    QString root() const { return root_; }
    /// A path under the temporary root.
    QString path(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }
    /// The project folder.
    QString projectDir() const { return path(QStringLiteral("project")); }
    /// The project file.
    QString projectFile() const { return path(QStringLiteral("project/p.do")); }
    /// Where a report of the project file is read from (the project folder + "/./name", as the
    /// project file names it).
    QString reportPath(const QString& name) const {
        return path(QStringLiteral("project/./") + name);
    }
    /// Where a canvas of that name is read from.
    QString canvas(const QString& name) const { return path(QStringLiteral("canvas/") + name); }
    /// The folder that the documents and the run log go to.
    QString out() const { return path(QStringLiteral("out")); }
    /// The output folder handed to the generators, named as a run names it (out() beside the
    /// project folder).
    files::OutputFolder outputs() const { return {projectDir() + QStringLiteral("/../out")}; }
    /// The canvas folder handed to the emitter, named as a run from the project folder finds it.
    QString canvasDir() const { return projectDir() + QStringLiteral("/../canvas"); }
    /// The canvas path as the emitter names it in the run log.
    QString loggedCanvasPath(const QString& name) const {
        return canvasDir() + QLatin1Char('/') + name;
    }

    /// Whether the temporary root and its folders were made.
    bool isValid() const {
        return temporary_.isValid() && QDir(projectDir()).exists() && QDir(out()).exists() &&
               QDir(path(QStringLiteral("run"))).exists();
    }
    /// Copies the shipped canvases into canvas/; false when one could not be copied.
    bool copyCanvases() const {
        return copyFiles(sourceDir() + QStringLiteral("/canvas"), path(QStringLiteral("canvas")));
    }
    /// Copies the demo project (examples/demo/project: demo.do and its reports) into project/.
    bool copyDemo() const {
        return copyFiles(sourceDir() + QStringLiteral("/examples/demo/project"), projectDir());
    }
    /// Writes the project file and its reports (UTF-8 texts) in Windows-1251.
    void writeProject(const QString& projectText,
                      std::initializer_list<std::pair<const char*, QString>> reports) const {
        writeFile(projectFile(), cp1251(projectText));
        for (const auto& report : reports)
            writeFile(reportPath(QLatin1String(report.first)), cp1251(report.second));
    }

    /// Runs the real program on the project file from run/.
    RunResult run(const QStringList& environment = {}) const {
        return runProgram({projectFile()}, path(QStringLiteral("run")), environment);
    }
    /// Every entry of out/ that `filter` admits, with its bytes, by name.
    QMap<QString, QByteArray> outFiles(QDir::Filters filter = QDir::Files | QDir::Hidden) const {
        QMap<QString, QByteArray> files;
        for (const QFileInfo& entry : QDir(out()).entryInfoList(filter))
            files.insert(entry.fileName(), readFile(entry.filePath()));
        return files;
    }
    /// The lines of the run log in out/ (decoded whole: the log may hold NUL bytes of the input;
    /// in the platform's form, see runLogText()).
    QStringList logLines() const {
        const QByteArray log = readFile(path(QStringLiteral("out/Tavrin_utf8.log")));
        QStringList lines = runLogText(log).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

  private:
    /// Copies every file of a folder (not recursive); false when one could not be copied.
    static bool copyFiles(const QString& from, const QString& to) {
        bool copied = !QDir(from).entryList(QDir::Files).isEmpty();
        for (const QString& name : QDir(from).entryList(QDir::Files)) {
            const bool done =
                QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
            EXPECT_TRUE(done) << name.toStdString();
            copied = copied && done;
        }
        return copied;
    }

    QTemporaryDir temporary_;
    QString root_;
};
