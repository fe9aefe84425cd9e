// One point size of a GEOS font as a BDF 2.1 file, the plain-text bitmap
// font of X11 that FreeType, bdftopcf, fontforge and PIL read: the names
// and properties of the font, then every character the size holds with its
// Unicode code point and its pixels exactly as the font has them. The pixels
// come from font_strike; where the files go is font_export.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/fontout/font_strike.h"

namespace geos {

// What a BDF file says about the font beside its pixels.
struct BdfFace {
  std::string family;  // FAMILY_NAME and the family of the font's X name
  int language = 0;    // the character table the font was drawn for
};

// The Unicode code point of GEOS character c (32 to 126) in a font of that
// language: ASCII, except where the German table puts its letters.
char32_t CodePointOf(uint8_t c, int language);

// A family name an X font name can carry, from the font's GEOS name (cut at
// its first 0xA0): printable ASCII stays, the field separator "-", the
// pattern characters "*" and "?", "," and the quote become "_", and so does
// any other byte. Blanks at either end go; an empty name becomes "Unnamed".
std::string BdfFamily(std::string_view geosName);

// The whole file of one size: a proportional font ("P"), or a monospaced
// one ("M") when every character has the one width; an empty glyph (width
// 0) has no box and moves the pen by nothing.
std::string BdfText(const FontStrike& strike, const BdfFace& face);

}  // namespace geos
