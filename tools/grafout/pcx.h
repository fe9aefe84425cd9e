// The PCX writer: 16-colour files of four bit planes, run-length encoded,
// with a palette in the header. One file is open at a time; pictures are
// appended line by line from plane images and the header is written again
// with the final height when the file is closed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "tools/grafout/picture.h"

namespace geos::grafout {

inline constexpr int kPcxHeaderSize = 128;
inline constexpr int kPcxBufferSize = 4096;

// Byte offsets of the header fields; words are little-endian.
namespace pcx {
inline constexpr int kManufacturer = 0;  // 0x0A
inline constexpr int kVersion = 1;       // 2: with palette
inline constexpr int kEncoding = 2;      // 1: run-length
inline constexpr int kBitsPerPixel = 3;  // per plane
inline constexpr int kXmin = 4;
inline constexpr int kYmin = 6;
inline constexpr int kXmax = 8;
inline constexpr int kYmax = 10;   // lines written - 1; 0xFFFF before the first
inline constexpr int kHorizontalDpi = 12;
inline constexpr int kVerticalDpi = 14;
inline constexpr int kPalette = 16;  // 16 x red, green, blue
inline constexpr int kReserved = 64;
inline constexpr int kPlanes = 65;
inline constexpr int kBytesPerLine = 66;  // per plane, not padded
inline constexpr int kPaletteInfo = 68;
}  // namespace pcx

void StartPcx();  // not open
void PcxCreate(const std::string& name, int palette, uint16_t width);
void PcxWriteImage(const PlaneImage& image);
void PcxClose();
bool PcxOpen();
std::array<uint8_t, kPcxHeaderSize> PcxHeaderBytes();  // the header as it stands

}  // namespace geos::grafout
