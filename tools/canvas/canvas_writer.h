#pragma once

#include "form_description.h"

#include <QByteArray>

namespace canvasgen {

/// The P-CAD ASCII schematic file of one canvas: Windows-1251 bytes with CR LF line ends.
/// Every sheet opens with its own line `(sheet "SheetN"`, followed by `(sheetNum N)` and
/// the single `(fieldSetRef "(Default)")` line after which documents insert their records.
QByteArray writeCanvas(const FormDescription& description, const CanvasForm& canvas);

/// A dimension as P-CAD writes it: at least one decimal, at most three ("20.0", "284.5").
QString formatDimension(double value);

}  // namespace canvasgen
