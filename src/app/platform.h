#pragma once

#include <QString>

class QTextStream;

/// Everything that differs between Windows and other systems lives behind these calls.
namespace platform {

/// Sets up file-name encoding: the platform's native one (UTF-8 outside Windows,
/// whatever the locale says).
void initialise();

/// Decodes the command-line argument: Windows-1251 on Windows, native (UTF-8) elsewhere.
QString decodeArgument(const char* argument);

/// Gives the run log stream its encoding: the system code page on Windows, UTF-8 elsewhere.
void setLogEncoding(QTextStream& stream);

/// The name under which a canvas is opened: on Windows the path reaches the file system in
/// Latin-1, so a canvas path outside Latin-1 cannot be opened; unchanged elsewhere.
QString canvasFileName(const QString& path);

/// The name under which a document or list is written: on Windows the path reaches the file
/// system in Windows-1251; unchanged elsewhere.
QString outputFileName(const QString& path);

}  // namespace platform
