#include "picture/png_reader.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "host/png_decoder.h"
#include "picture/scale.h"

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

std::optional<PictureExtent> PngHeaderSize(std::span<const uint8_t> bytes) {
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
  return PictureExtent{static_cast<int>(width), static_cast<int>(height)};
}

namespace {

// The decoding line by line: each line over white paper, kept whole or fed
// to a scaler when the picture is to be smaller.
PictureRead ReadPngLines(std::span<const uint8_t> bytes, int mostWidth, int mostHeight,
                         PictureExtent* size) {
  PictureRead read;
  RgbPicture& p = read.picture;
  std::vector<Rgb> line;
  std::optional<DownScaler> scaler;
  const PngLines lines{
      .start =
          [&](uint32_t width, uint32_t height) {
            // Nothing is taken for a size the readers refuse.
            if (!PictureSizeFault(width, height).empty()) return;
            p.width = static_cast<int>(width);
            p.height = static_cast<int>(height);
            const PictureSize fitted = FittedSize(p.width, p.height, mostWidth, mostHeight);
            if (fitted.width != p.width || fitted.height != p.height) {
              scaler.emplace(p.width, p.height, fitted.width, fitted.height);
              line.resize(width);
            } else {
              p.pixels.reserve(std::size_t{width} * height);
            }
          },
      .line =
          [&](const uint8_t* rgba) {
            if (p.width == 0) return;
            Rgb* out = line.data();
            if (!scaler) {
              p.pixels.resize(p.pixels.size() + static_cast<std::size_t>(p.width));
              out = &p.pixels[p.pixels.size() - static_cast<std::size_t>(p.width)];
            }
            // Opaque pixels are as they are (OverWhite of alpha 255).
            for (int x = 0; x < p.width; ++x, rgba += 4)
              out[x] = rgba[3] == 255
                           ? Rgb{rgba[0], rgba[1], rgba[2]}
                           : Rgb{OverWhite(rgba[0], rgba[3]), OverWhite(rgba[1], rgba[3]),
                                 OverWhite(rgba[2], rgba[3])};
            if (scaler) scaler->AddLine(out);
          },
  };
  PngDecoding png = DecodePngLines(bytes, static_cast<uint64_t>(kMostPicturePixels), lines);
  if (!png.error.empty()) {
    // A missing library is said as the loader says it; libpng's complaints
    // about the file as a damaged PNG.
    return {{}, png.noLibrary ? png.error : "damaged PNG [" + png.error + "]"};
  }
  if (std::string fault = PictureSizeFault(png.width, png.height); !fault.empty())
    return {{}, fault};
  if (size != nullptr) *size = {p.width, p.height};
  if (scaler) p = scaler->Take();
  return read;
}

}  // namespace

PictureRead ReadPng(std::span<const uint8_t> bytes) {
  return ReadPngLines(bytes, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                      nullptr);
}

PictureRead ReadPngFitted(std::span<const uint8_t> bytes, int mostWidth, int mostHeight,
                          PictureExtent& size) {
  return ReadPngLines(bytes, mostWidth, mostHeight, &size);
}

}  // namespace geos
