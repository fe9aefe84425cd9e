// The codes of the two GEOS picture compressions, by name: the decoders read
// them, a correction search steps through their ranges. Values only; what a
// code does is its decoder's.
#pragma once

#include <cstdint>

namespace geos {

// ---- geoPaint strips: one code byte, then its operand ------------------------
inline constexpr uint8_t kPaintLastLiteral = 64;   // 0..64: the next c bytes as they are
inline constexpr uint8_t kPaintFirstPattern = 65;  // 65..127: the next 8 bytes, c - 64 times
inline constexpr uint8_t kPaintLastPattern = 127;
inline constexpr uint8_t kPaintRepeatBase = 128;  // 128..255: the next byte, c - 128 times
inline constexpr uint8_t kPaintLastRepeat = 255;
inline constexpr int kPaintPatternBytes = 8;

// ---- compacted bitmaps ---------------------------------------------------------
inline constexpr uint8_t kScrapLastRepeat = 127;   // 0..127: the next byte, c times
inline constexpr uint8_t kScrapLiteralBase = 128;  // 128..220: the next c - 128 bytes
inline constexpr uint8_t kScrapLastLiteral = 220;
// 221..255: a count of passes R, then c - 220 code bytes decoded R times.
inline constexpr uint8_t kScrapPatternBase = 220;

}  // namespace geos
