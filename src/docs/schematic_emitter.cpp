/*
 * Formats text and line records as parenthesised strings and appends them to a block that the
 * caller owns, one record per line.
 */
#include "docs/schematic_emitter.h"

#include <QDir>

// The canvas path is taken from the working directory at construction, so a later change of
// directory does not move it.
SchematicEmitter::SchematicEmitter(const QString& canvasName, const QString& outputPath)
    : canvasName_(canvasName),
      canvasPath_(QDir::currentPath() + QStringLiteral("/../canvas/") + canvasName),
      outputPath_(outputPath) {}

// Text "R1" at 10, 20 gives (text (pt 10 20) "R1" (textStyleRef "GostB-12")).
void SchematicEmitter::appendText(QString& block, int x, int y, const QString& text, bool large) {
    block += QStringLiteral("(text (pt ") + QString::number(x) + QLatin1Char(' ') +
             QString::number(y) + QStringLiteral(") \"") + text +
             (large ? QStringLiteral("\" (textStyleRef \"GostB-18\"))\n")
                    : QStringLiteral("\" (textStyleRef \"GostB-12\"))\n"));
}

// Format 'g' drops trailing zeros: 12.50 prints as 12.5 and 12.0 as 12.
void SchematicEmitter::appendLine(QString& block, int x1, double y1, int x2, double y2) {
    block += QStringLiteral("(line (pt ") + QString::number(x1) + QLatin1Char(' ') +
             QString::number(y1, 'g', 6) + QStringLiteral(") (pt ") + QString::number(x2) +
             QLatin1Char(' ') + QString::number(y2, 'g', 6) + QStringLiteral(") )\n");
}

bool SchematicEmitter::write() {
    // The canvas copy is written by the emitter's owner; see the emitter's tests.
    return false;
}
