#include "picture/png_reader.h"

#include <algorithm>

#include "host/png_decoder.h"

namespace geos {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A colour over white paper by its alpha.
uint8_t OverWhite(uint8_t value, uint8_t alpha) {
  return static_cast<uint8_t>((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

}  // namespace

bool LooksLikePng(std::span<const uint8_t> bytes) {
  return bytes.size() >= 8 && std::equal(kSignature, kSignature + 8, bytes.begin());
}

std::optional<PngSize> PngHeaderSize(std::span<const uint8_t> bytes) {
  // The signature, then the chunk's length (13), "IHDR", width and height.
  constexpr uint8_t kHeader[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  if (bytes.size() < 24 || !LooksLikePng(bytes) ||
      !std::equal(kHeader, kHeader + 8, bytes.begin() + 8))
    return std::nullopt;
  auto word = [&](std::size_t at) {
    return int64_t{bytes[at]} << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
  };
  const int64_t width = word(16), height = word(20);
  if (!PictureSizeFault(width, height).empty()) return std::nullopt;
  return PngSize{static_cast<int>(width), static_cast<int>(height)};
}

PictureRead ReadPng(std::span<const uint8_t> bytes) {
  PictureRead read;
  PngDecoding png = DecodePng(bytes, static_cast<uint64_t>(kMostPicturePixels));
  if (!png.error.empty()) {
    // A missing library is said as the loader says it; libpng's complaints
    // about the file as a damaged PNG.
    read.error = png.noLibrary ? png.error : "damaged PNG [" + png.error + "]";
    return read;
  }
  if (std::string fault = PictureSizeFault(png.width, png.height); !fault.empty()) {
    read.error = fault;
    return read;
  }
  RgbPicture& p = read.picture;
  p.width = static_cast<int>(png.width);
  p.height = static_cast<int>(png.height);
  p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
  for (std::size_t i = 0; i < p.pixels.size(); ++i) {
    const uint8_t* px = png.rgba.data() + 4 * i;
    p.pixels[i] = {OverWhite(px[0], px[3]), OverWhite(px[1], px[3]), OverWhite(px[2], px[3])};
  }
  return read;
}

}  // namespace geos
