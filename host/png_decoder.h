// The host's PNG decoder: the bytes of a PNG file turned by the system's
// libpng (loaded when first asked for, as for the encoder, png_encoder.h)
// into 8-bit red, green, blue and alpha, whatever the file's colour type,
// depth and interlacing. Owns neither the bytes nor what becomes of the
// pixels. No libpng or OS types cross this header.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace geos {

struct PngDecoding {
  std::string error;       // libpng's reason or why the library is missing; empty: decoded
  bool noLibrary = false;  // the library could not be loaded: error says why
  bool tooLarge = false;   // more pixels than asked for: no pixels were taken
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, line by line
};

// The picture, refused before its pixels are taken when it has more than
// mostPixels of them.
PngDecoding DecodePng(std::span<const uint8_t> bytes, uint64_t mostPixels);

// The same decoding handed over line by line, for a reader that keeps no
// whole picture of 8-bit RGBA: `start` once the size is known (and not too
// large), then `line` for each line from the top, width * 4 bytes that are
// the callee's only during the call. The result holds no rgba bytes. An
// interlaced file is decoded whole first. When the decoding fails after
// some lines, the error says so and those lines are of no use.
struct PngLines {
  std::function<void(uint32_t width, uint32_t height)> start;
  std::function<void(const uint8_t* rgba)> line;
};
PngDecoding DecodePngLines(std::span<const uint8_t> bytes, uint64_t mostPixels,
                           const PngLines& lines);

}  // namespace geos
