#pragma once

#include <QString>

#include "sheets/document_layout.h"

namespace bom2eskd {

/// The form of the document a file holds, by the file's name as the program writes it:
/// "<designation>ПЭ3.sch" the parts list's, "<designation>ВП.sch" the purchased-items list's,
/// any other the specification's.
const sheets::DocumentForm& documentFormOfFile(const QString& fileName);

}  // namespace bom2eskd
