// BDF 2.1, the plain-text bitmap font of X11 (and what FONTOUT writes):
// told by its first keyword, read line by line from bytes in memory. Only
// what a GEOS font needs is kept: the family, the pixel size, the ascent and
// the glyphs of the code points asked for; every glyph is still checked.
#pragma once

#include <cstdint>
#include <span>

#include "tools/fontin/pc_font.h"

namespace geos {

// The file begins with "STARTFONT" (after blanks or a byte order mark).
bool LooksLikeBdf(std::span<const uint8_t> bytes);

// The font, or "damaged BDF font [" and the reason, with the line number
// where the line matters: "[line 9: bitmap row longer than its width]",
// "[cut off]", "[no glyphs]".
PcFontResult ReadBdf(std::span<const uint8_t> bytes, const WantedCodePoint& wanted);

}  // namespace geos
