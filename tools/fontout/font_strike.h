// One point size as pixels of its own: the characters the size holds, each
// with its width and its set pixels, and the height and base line of the
// size. Taken from one size chain or from the six records of a mega font;
// the text picture, the BDF files and the specimen picture all draw from
// it. Checking the chains is font_size.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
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

// Up to eight pixels of one byte each (0 or 1, as StrikeGlyph and the
// specimen keep them; only bit 0 counts) as the bits of one byte, the first
// pixel in bit 7, as BDF rows and picture planes hold them.
inline uint8_t PixelByte(const uint8_t* pixels, int count) {
  if (count == 8 && std::endian::native == std::endian::little) {
    uint64_t v;
    std::memcpy(&v, pixels, 8);
    // Pixel i is bit 8i; the product puts it at bit 63 - i, and no two of
    // its terms meet in one bit, so nothing carries into the top byte.
    return static_cast<uint8_t>(((v & 0x0101010101010101u) * 0x8040201008040201u) >> 56);
  }
  unsigned bits = 0;
  for (int i = 0; i < count; ++i) bits |= (pixels[i] & 1u) << (7 - i);
  return static_cast<uint8_t>(bits);
}

// As PixelByte, where `readable` bytes from `pixels` on may be read (at
// least count): with eight of them there, the first count are taken at once
// and the rest masked off, so a short group costs no more than a whole one.
inline uint8_t PixelByteWithin(const uint8_t* pixels, int count, std::size_t readable) {
  if (std::endian::native == std::endian::little && readable >= 8 && count > 0 && count <= 8) {
    uint64_t v;
    std::memcpy(&v, pixels, 8);
    const uint64_t keep = count == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * count)) - 1;
    return static_cast<uint8_t>(((v & keep & 0x0101010101010101u) * 0x8040201008040201u) >> 56);
  }
  return PixelByte(pixels, count);
}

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
