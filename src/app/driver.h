#pragma once

#include <QStringList>

/// Runs the program on its decoded arguments (without the program name) and returns the
/// exit status: 0 all documents written, 1 wrong arguments or no run log, 2 a document
/// missing or incomplete.
int runDriver(const QStringList& arguments);
