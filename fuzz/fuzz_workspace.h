#pragma once

#include <QString>
#include <QTemporaryDir>

/// The temporary folder layout of the fuzz targets that go through files.
namespace fuzz {

/// project/ (the project file and reports), out/ (documents and run log), run/ (the working
/// folder) and canvas/ (copies of the repository's canvases), made once per process.
class Workspace {
  public:
    /// The process's workspace, made on first use.
    static Workspace& instance();

    /// The full path of a folder of the layout ("project", "out", "run", "canvas").
    QString folder(const char* name) const;
    /// Removes everything inside a folder of the layout, keeping the folder.
    void empty(const char* name) const;

  private:
    Workspace();
    QTemporaryDir root_;
};

/// Makes a folder the current directory for the lifetime of the object.
class CurrentDirectory {
  public:
    explicit CurrentDirectory(const QString& path);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

  private:
    QString previous_;
};

}  // namespace fuzz
