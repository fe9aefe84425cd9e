// The 8 x 8 glyphs of the code page 437 characters, taken at build time from
// a console font (host/screen_font.py): eight rows per character, top row
// first, bit 7 the leftmost pixel. The screen's text and FONTOUT's labels.
#pragma once

#include <cstdint>

namespace geos {

extern const uint8_t kScreenGlyphs[256][8];

}  // namespace geos
