/*
 * Keeps one temporary folder tree for the process and seeds it with copies of the canvases, so
 * fuzz targets can overwrite those without touching the source tree. Callers build paths from
 * folder names and clear a folder between inputs, which keeps files of one input out of the next.
 */
#include "fuzz_workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fuzz {

namespace {

const char* const kFolders[] = {"project", "out", "canvas"};
const char* const kCanvases[] = {"per_canvas.sch", "sp_canvas.sch", "vp_canvas.sch"};

}  // namespace

Workspace& Workspace::instance() {
    static Workspace workspace;
    return workspace;
}

Workspace::Workspace() {
    QDir root(root_.path());
    for (const char* name : kFolders)
        root.mkpath(QLatin1String(name));
    const QString source = QStringLiteral(BOM2ESKD_SOURCE_DIR "/canvas/");
    for (const char* name : kCanvases)
        QFile::copy(source + QLatin1String(name),
                    folder("canvas") + QLatin1Char('/') + QLatin1String(name));
}

QString Workspace::folder(const char* name) const {
    return root_.path() + QLatin1Char('/') + QLatin1String(name);
}

void Workspace::empty(const char* name) const {
    QDir dir(folder(name));
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link to a folder is removed as a link; recursing into it would delete files outside
        // the workspace.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

}  // namespace fuzz
