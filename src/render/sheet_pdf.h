#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "pcad/schematic_reader.h"

class QGuiApplication;

namespace bom2eskd {

/// The printable form of a sheet file: a PDF/A-1b with one page per sheet at the paper's
/// size, lines and texts as vectors in the geometry of the sheet layout, the texts as text in
/// the drawing font (embedded as a subset) and its named fallback.
namespace render {

/// What the PDF says about itself in its metadata.
struct PdfInfo {
    /// The document: designation and name ("АБВГ.469135.001ПЭ3 Перечень элементов").
    QString title;
    /// The program that made it ("bom2eskd 1.0.0").
    QString creator;
};

/// What drawing text needs: a GUI application object on the offscreen platform (no display).
/// Made for as long as PDFs are written; uses the process's own when it already has one. The
/// C locale of the process is kept as it was; while it lives, Qt's note about a missing
/// XDG_RUNTIME_DIR is dropped.
class PdfContext {
  public:
    PdfContext();
    ~PdfContext();
    PdfContext(const PdfContext&) = delete;
    PdfContext& operator=(const PdfContext&) = delete;

  private:
    int argc_ = 3;
    char program_[16] = "bom2eskd";
    char option_[16] = "-platform";
    char platform_[16] = "offscreen";
    char* argv_[4] = {program_, option_, platform_, nullptr};
    std::unique_ptr<QGuiApplication> application_;
};

/// Where the PDF takes a character's letter from.
enum class GlyphSource { DrawingFont, OwnLetter, Fallback, None };

/// The lettering the PDFs of a run share: the drawing font and its fallback, read once, the
/// letters the program draws itself in the drawing font's style (see own_letters.h), and for
/// every character met so far the font and glyph that draw it and its advance. Made while a
/// PdfContext lives; each PDF takes from it the subsets of the glyphs it uses.
class PdfFonts {
  public:
    PdfFonts();
    ~PdfFonts();
    PdfFonts(const PdfFonts&) = delete;
    PdfFonts& operator=(const PdfFonts&) = delete;

    /// Where the PDFs take the letter of a code point from: a letter of the program's own
    /// (embedded with the drawing font), else the drawing font where it has a real letter (not
    /// a placeholder), else the fallback font where that has one. None also when there was no
    /// PdfContext when the fonts were made.
    GlyphSource sourceOf(uint code);
    /// How far the PDFs advance after a character, as a share of the font size (0 without a
    /// PdfContext).
    double advanceOf(uint code);
    /// The drawing font as the PDFs draw a text's characters (its own letters among them), as
    /// a font file a browser takes: the characters that come from the fallback are left out.
    /// Empty without a PdfContext.
    QByteArray drawingFontFile(const QString& text);

    struct Data;
    Data& data() { return *data_; }

  private:
    std::unique_ptr<Data> data_;
};

/// Draws the sheets of a schematic into `pdf`, taking the lettering from `fonts`; the memory
/// `pdf` holds (an earlier PDF drawn into it) is used again. False, with `pdf` empty and a
/// one-line reason in `error`, when there is nothing to draw with (no PdfContext when the
/// fonts were made) or the schematic has no sheet.
bool writePdf(const pcad::Schematic& schematic, const PdfInfo& info, PdfFonts& fonts,
              QByteArray& pdf, QString& error);

/// The same with lettering of its own (for one file).
bool writePdf(const pcad::Schematic& schematic, const PdfInfo& info, QByteArray& pdf,
              QString& error);

/// The title of a document file drawn alone (the preview tool), known only by its name: its
/// designation (the file's base name) and, where the designation's code tells it, the
/// document's name. A run's documents carry their name in their form.
QString documentTitle(const QString& baseName);

}  // namespace render

}  // namespace bom2eskd
