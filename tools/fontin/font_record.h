// One point size of a GEOS font as the record of the font file holds it:
// the 8-byte header, the index of the characters' bit positions and the bit
// stream, laid out as FONTOUT reads them. Also the limits GEOS puts on a
// size. What the pixels are is geos_strike's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cvt/font_layout.h"

namespace geos {

namespace record {
// The index follows the header and the bit stream the index: GEOS's own
// fonts are laid out so, and nothing is gained by gaps.
inline constexpr int kChars = font::kChars;
inline constexpr int kStreamOffset = font::kHeaderSize + font::kIndexSize;  // 200

// The point size is the height, and the six low bits of each word of the
// info block's size table: 1 to 63.
inline constexpr int kMinSize = 1;
inline constexpr int kMaxSize = 63;
// GEOS works out where a character ends from the low byte of its bit
// position plus its width in one byte, so a character may be at most
// 255 - 7 pixels wide (its picture may begin at any bit of a byte).
inline constexpr int kMaxWidth = 248;
// A record of a VLIR file counts its blocks in one byte of the index, and
// the index and offsets of a size are 16-bit words: 255 blocks of 254
// bytes is the most a record can be.
inline constexpr int kMaxRecordBytes = 255 * 254;
}  // namespace record

struct GeosGlyph {
  int width = 0;                // pixels
  std::vector<uint8_t> pixels;  // height rows of width bytes, 1 for a set pixel
};

struct GeosSize {
  int size = 0;                                  // the height in rows and the record's number
  int baseline = 0;                              // row of the base line, 0 at the top
  std::array<GeosGlyph, record::kChars> glyphs;  // characters 32 to 126
};

// The bytes of the record: header, index at 8, bit stream at 200 with rows
// as long as the characters need.
std::vector<uint8_t> FontRecordBytes(const GeosSize& size);
// The record's length without building it.
std::size_t FontRecordLength(const GeosSize& size);

// Why GEOS could not take the size, or nothing: "size 70 out of range [1 to
// 63]", "character "W" too wide [300 pixels, at most 248]", "size 63 too
// large [record of 70000 bytes, at most 64770]".
std::optional<std::string> SizeFault(const GeosSize& size);

}  // namespace geos
