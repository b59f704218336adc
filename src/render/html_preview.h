#pragma once

#include "pcad/schematic_reader.h"

#include <QByteArray>
#include <QString>

namespace bom2eskd {

namespace render {

/// The HTML page of the sheet preview: UTF-8, self-contained, one SVG per sheet at true
/// millimetre scale, in file order, each under a heading with its sheet number. With a font
/// file of the drawing font as the PDFs draw the texts (render::PdfFonts::drawingFontFile),
/// the page carries it and draws the texts with it first; else it names the installed fonts.
QByteArray writeHtmlPreview(const pcad::Schematic& schematic, const QString& title,
                            const QByteArray& drawingFont = QByteArray());

}  // namespace render

}  // namespace bom2eskd
