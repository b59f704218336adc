#pragma once

#include "pcad/schematic_reader.h"

#include <QByteArray>
#include <QString>

namespace bom2eskd {

namespace render {

/// The HTML page of the sheet preview: UTF-8, self-contained, one SVG per sheet at true
/// millimetre scale, in file order, each under a heading with its sheet number.
QByteArray writeHtmlPreview(const pcad::Schematic& schematic, const QString& title);

}  // namespace render

}  // namespace bom2eskd
