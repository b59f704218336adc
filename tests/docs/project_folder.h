#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/platform.h"

/// A temporary project layout: work/ (the current directory while the object lives),
/// canvas/ beside it and out/ for the documents.
class ProjectFolder {
  public:
    ProjectFolder() : previous_(QDir::currentPath()) {
        platform::initialise();
        EXPECT_TRUE(root_.isValid());
        QDir root(root_.path());
        root.mkpath(QStringLiteral("work"));
        root.mkpath(QStringLiteral("canvas"));
        root.mkpath(QStringLiteral("out"));
        QDir::setCurrent(root_.path() + QStringLiteral("/work"));
    }
    ~ProjectFolder() { QDir::setCurrent(previous_); }
    ProjectFolder(const ProjectFolder&) = delete;
    ProjectFolder& operator=(const ProjectFolder&) = delete;

    /// Where a canvas of that name is read from.
    QString canvas(const QString& name) const {
        return root_.path() + QStringLiteral("/canvas/") + name;
    }
    /// The folder that the documents go to.
    QString out() const { return root_.path() + QStringLiteral("/out"); }
    /// The project folder handed to the generators (its ../out is out()).
    QString projectDir() const { return root_.path() + QStringLiteral("/work"); }
    /// The canvas folder handed to the emitter, as a run from work/ finds it.
    static QString canvasDir() { return QDir::currentPath() + QStringLiteral("/../canvas"); }
    /// The canvas path as the emitter names it in the run log.
    static QString loggedCanvasPath(const QString& name) {
        return canvasDir() + QLatin1Char('/') + name;
    }

  private:
    QString previous_;
    QTemporaryDir root_;
};
