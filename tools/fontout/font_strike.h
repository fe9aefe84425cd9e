// One point size as pixels of its own: the characters the size holds, each
// with its width and its set pixels, and the height and base line of the
// size. Taken from one size chain or from the six records of a mega font;
// the text picture, the BDF files and the specimen picture all draw from
// it. Checking the chains is font_size.
#pragma once

#include <cstdint>
#include <vector>

#include "cvt/font_size.h"

namespace geos {

struct StrikeGlyph {
  uint8_t code = 0;             // GEOS character code, 32 to 126
  int width = 0;                // pixels; 0 for an empty glyph, which draws nothing
  std::vector<uint8_t> pixels;  // height rows of width bytes, 1 for a set pixel
  bool Set(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] != 0; }
};

struct FontStrike {
  int size = 0;                     // the point size: the chain number (48 for a mega font)
  int height = 0;                   // pixel rows of every character
  int baseline = 0;                 // row of the base line, 0 at the top
  std::vector<StrikeGlyph> glyphs;  // in code order; characters the size lacks are absent
  const StrikeGlyph* Find(int code) const;
};

class FontSizes;

// The size loaded last (LoadNextSize): every character of 32 to 126 with a
// width, its pixels exactly as the bit stream holds them, and the empty
// glyphs of width 0 a size loaded with WidthZero::kEmptyGlyph may have.
FontStrike StrikeOfLoadedSize(const FontSizes& sizes);

// The next size at or after chain n, n advanced to its (last) chain: a size
// chain, or at chain 48 the records of a mega font, each checked as a size
// is, as one size with every character taken from the record that holds its
// picture. False at the end of the sizes, or after a damaged size, whose
// message sizes.Fault() then gives.
bool LoadNextStrike(FontSizes& sizes, uint8_t& n, FontStrike& strike,
                    WidthZero widthZero = WidthZero::kFault);

}  // namespace geos
