#pragma once

namespace bom2eskd {

/// Report format named by the third field of a project line.
enum class BomFormat { Pcad = 0, Ad = 1, Unsupported = 2, Kicad = 3 };

}  // namespace bom2eskd
