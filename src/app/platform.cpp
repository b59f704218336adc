/*
 * Picks at compile time how text crosses the system boundary: the Windows branches pass arguments
 * and paths through 8-bit encodings, the others use UTF-8 or leave the path alone.
 */
#include "app/platform.h"

#include <QTextCodec>
#include <QTextStream>

#include "app/run_log.h"

namespace platform {

void initialise() {
#ifndef Q_OS_WIN
    // File names and the log are UTF-8 here, also under the C locale.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
#endif
}

QString decodeArgument(const char* argument) {
#ifdef Q_OS_WIN
    return RunLog::windows1251()->toUnicode(argument);
#else
    return QString::fromUtf8(argument);
#endif
}

void setLogEncoding(QTextStream& stream) {
#ifdef Q_OS_WIN
    stream.setCodec(QTextCodec::codecForLocale());
#else
    stream.setCodec("UTF-8");
#endif
}

QString canvasFileName(const QString& path) {
#ifdef Q_OS_WIN
    return QString::fromLatin1(path.toLatin1());
#else
    return path;
#endif
}

QString outputFileName(const QString& path) {
#ifdef Q_OS_WIN
    QTextCodec* codec = RunLog::windows1251();
    // The round trip changes only characters that Windows-1251 lacks; a path without such
    // characters comes back the same.
    return codec->toUnicode(codec->fromUnicode(path));
#else
    return path;
#endif
}

}  // namespace platform
