#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "model/element.h"

namespace bom2eskd {

class RunLog;

namespace files {
class CommitBatch;
}

/// The plain list "ВП.txt": one TAB-separated line per element, Windows-1251, CR LF.
QByteArray purchasedTextList(const std::vector<Element>& purchased);

/// The order list "ВП_для_заказа.txt": a header line, then one line per component with the
/// quantities of directly following other-block elements added up; Windows-1251, CR LF.
QByteArray purchasedOrderList(const std::vector<Element>& purchased);

/// Replaces the file at `path` by `content` atomically, with its run-log lines; a failure is
/// logged and leaves an earlier file as it was. False when the file was not written whole.
/// `failingSuffix`: the test fault hook of the run (see files::OutputFolder); `commits`: where
/// the sync and rename wait (see files::AtomicFile).
bool writePurchasedListFile(RunLog& log, const QString& path, const QByteArray& content,
                            const QString& failingSuffix, files::CommitBatch* commits);

}  // namespace bom2eskd
