#pragma once

#include <QString>
#include <QTemporaryDir>

/// The temporary folder layout of the fuzz targets that go through files.
namespace fuzz {

/// project/ (the project file and reports), out/ (documents and run log) and canvas/ (copies
/// of the repository's canvases), made once per process.
class Workspace {
  public:
    /// The process's workspace, made on first use.
    static Workspace& instance();

    /// The full path of a folder of the layout ("project", "out", "canvas").
    QString folder(const char* name) const;
    /// Removes everything inside a folder of the layout, keeping the folder.
    void empty(const char* name) const;

  private:
    Workspace();
    QTemporaryDir root_;
};

}  // namespace fuzz
