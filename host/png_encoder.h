// The host's PNG encoder: an indexed picture of 4 bits per pixel turned into
// the bytes of a PNG file by the system's libpng, which is loaded when it is
// first asked for, not when a tool starts. Owns neither the pixels nor the
// file the bytes go to. No libpng or OS types cross this header.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace geos {

struct PngColour {
  uint8_t red, green, blue;
};

// `height` lines of PngRowBytes(width) bytes each, two pixels per byte, the
// left one in the high nibble; each nibble indexes `palette` (at most 16).
struct PngPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::span<const PngColour> palette;
  std::span<const uint8_t> pixels;
};

constexpr std::size_t PngRowBytes(uint32_t width) { return (width + 1) / 2; }

// Loads the library unless it is loaded; the reason when it cannot be had.
std::optional<std::string> LoadPng();
// The whole PNG file of the picture into `out`; on failure the reason, and
// `out` holds nothing of use. A picture without lines, without columns or
// with fewer pixel bytes than its size needs is a broken invariant.
std::optional<std::string> EncodePng(const PngPicture& picture, std::vector<uint8_t>& out);

// Test seam: the library file LoadPng opens from now on (the system's
// libpng16.so.16 unless set, and again for an empty name); anything loaded
// before is forgotten.
void UsePngLibrary(const std::string& soname);

}  // namespace geos
