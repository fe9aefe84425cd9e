// PSF 1 and 2, the Linux console's fonts (console-setup installs them
// gzipped; the caller unpacks them): a header, the glyphs as rows of whole
// bytes, and a table of the code points each glyph stands for. Without a
// table the glyphs are code page 437's, as the PC's own console font. Read
// from bytes in memory; only the glyphs of the code points asked for are kept.
#pragma once

#include <cstdint>
#include <span>

#include "tools/fontin/pc_font.h"

namespace geos {

bool LooksLikePsf(std::span<const uint8_t> bytes);  // either magic number

// A PSF says nothing of its base line: it is taken as the row most capital
// letters without descenders (and the digits) end on, so that "H" stands on
// it; a font that has none of them stands on the row a quarter of its
// height above the bottom. The font, or "damaged PSF font [" and the reason:
// "[header]", "[cut off]", "[unicode table cut off]".
PcFontResult ReadPsf(std::span<const uint8_t> bytes, const WantedCodePoint& wanted);

}  // namespace geos
