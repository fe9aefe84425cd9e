// A PC picture as the readers of PC formats hand it over: true colour, line
// by line, whatever the file held (indexed, grey, 16 bits). What becomes of
// it on a GEOS page is card_fit.h's; the readers are pcx_reader.h,
// pnm_reader.h and png_reader.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "picture/palette.h"

namespace geos {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // width * height, line by line from the top

  const Rgb& At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// What a reader gives back: the picture, or why there is none ("damaged
// PCX [cut short]"); the picture is empty when error is set.
struct PictureRead {
  RgbPicture picture;
  std::string error;
};

// A reader refuses a picture of more pixels than this before it takes any
// memory for it: 8192 x 4096, far above any page, and what /Z can scale
// down in a moment.
inline constexpr int64_t kMostPicturePixels = int64_t{1} << 25;

// The size check every reader makes, before it takes memory: the message
// for a size of 0 or one too large, or empty.
std::string PictureSizeFault(int64_t width, int64_t height);

// A picture's size as a file's header gives it.
struct PictureExtent {
  int width = 0;
  int height = 0;
};

// The kind of picture the bytes hold, told by their first bytes (not by a
// name): a PNG signature, the PCX maker byte 0x0A with a known version and
// encoding, or "P1" to "P6".
enum class PcPictureKind { kPng, kPcx, kPnm, kUnknown };
PcPictureKind SniffPicture(std::span<const uint8_t> bytes);

// The picture the bytes hold, by its kind; "not a picture [PNG, PCX,
// PBM/PGM/PPM]" for anything else.
PictureRead ReadPcPicture(std::span<const uint8_t> bytes);

}  // namespace geos
