#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "base/files.h"
#include "base/platform.h"

using namespace bom2eskd;

/// A temporary project layout: work/ (the project folder), canvas/ beside it and out/ for
/// the documents.
class ProjectFolder {
  public:
    ProjectFolder() {
        platform::initialise();
        EXPECT_TRUE(root_.isValid());
        QDir root(root_.path());
        root.mkpath(QStringLiteral("work"));
        root.mkpath(QStringLiteral("canvas"));
        root.mkpath(QStringLiteral("out"));
    }
    ProjectFolder(const ProjectFolder&) = delete;
    ProjectFolder& operator=(const ProjectFolder&) = delete;

    /// Where a canvas of that name is read from.
    QString canvas(const QString& name) const {
        return root_.path() + QStringLiteral("/canvas/") + name;
    }
    /// The folder that the documents go to.
    QString out() const { return root_.path() + QStringLiteral("/out"); }
    /// The project folder.
    QString projectDir() const { return root_.path() + QStringLiteral("/work"); }
    /// The output folder handed to the generators, named as a run names it (out() beside the
    /// project folder), with the test fault hook `failingSuffix`.
    files::OutputFolder outputs(const QString& failingSuffix = QString()) const {
        return {projectDir() + QStringLiteral("/../out"), failingSuffix};
    }
    /// The canvas folder handed to the emitter, named as a run from work/ finds it.
    QString canvasDir() const { return projectDir() + QStringLiteral("/../canvas"); }
    /// The canvas path as the emitter names it in the run log.
    QString loggedCanvasPath(const QString& name) const {
        return canvasDir() + QLatin1Char('/') + name;
    }

  private:
    QTemporaryDir root_;
};
