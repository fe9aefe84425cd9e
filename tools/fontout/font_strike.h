// One point size as pixels of its own: the characters the size holds, each
// with its width and its set pixels, and the height and base line of the
// size. Taken from the loaded size chain (font_size); the BDF file and the
// specimen picture are drawn from it. Checking the chain is font_size.
#pragma once

#include <cstdint>
#include <vector>

namespace geos {

struct StrikeGlyph {
  uint8_t code = 0;             // GEOS character code, 32 to 126
  int width = 0;                // pixels, at least 1
  std::vector<uint8_t> pixels;  // height rows of width bytes, 1 for a set pixel
  bool Set(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] != 0; }
};

struct FontStrike {
  int size = 0;      // the point size: the chain number
  int height = 0;    // pixel rows of every character
  int baseline = 0;  // row of the base line, 0 at the top
  std::vector<StrikeGlyph> glyphs;  // in code order; characters the size lacks are absent
};

// The size loaded last (LoadNextSize): every character of 32 to 126 with a
// width, its pixels exactly as the bit stream holds them.
FontStrike StrikeOfLoadedSize();

}  // namespace geos
