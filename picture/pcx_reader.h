// PCX files read into true-colour pictures: 1 bit a pixel in one to four
// planes (monochrome, CGA, the 16-colour EGA files GRAFOUT writes), 2 and 4
// bits in one plane, 8 bits with the 256-colour palette at the end, and
// 8 bits in three planes (true colour). The writer is pcx_writer.h.
#pragma once

#include <cstdint>
#include <span>

#include "picture/rgb_picture.h"

namespace geos {

// The header's fields by offset, and the values the reader looks for.
namespace pcx {
inline constexpr int kHeaderSize = 128;
inline constexpr uint8_t kMaker = 0x0A;
inline constexpr int kVersion = 1;
inline constexpr int kEncoding = 2;  // 1: run-length; 0: stored
inline constexpr int kBitsPerPixel = 3;
inline constexpr int kXMin = 4, kYMin = 6, kXMax = 8, kYMax = 10;
inline constexpr int kHeaderPalette = 16;  // 16 colours of 3 bytes
inline constexpr int kPlanes = 65;
inline constexpr int kBytesPerLine = 66;
inline constexpr uint8_t kVersionWithoutPalette = 3;
inline constexpr uint8_t kPaletteMarker = 0x0C;  // before the 768 bytes at the end
inline constexpr int kEndPaletteSize = 1 + 768;
}  // namespace pcx

bool LooksLikePcx(std::span<const uint8_t> bytes);
PictureRead ReadPcx(std::span<const uint8_t> bytes);

}  // namespace geos
