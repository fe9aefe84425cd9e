/*
 * Packs plane images into pixel lines and encodes them as one picture. Create resets the width,
 * palette and lines that the later calls rely on, WriteImage appends to pixels_, and Close encodes
 * what has gathered. A set file_ is what marks the writer as open.
 */
#include "tools/grafout/png.h"

#include <array>

#include "frame/failure.h"
#include "frame/text.h"
#include "tools/grafout/palette.h"

namespace geos::grafout {
namespace {

// The eight bits of a plane byte spread to the low bit of eight nibbles, the
// most significant bit (the leftmost pixel) to the highest nibble.
constexpr std::array<uint32_t, 256> SpreadTable() {
  std::array<uint32_t, 256> table{};
  // For b = 0x81 the bits at i = 0 and i = 7 give 0x10000001.
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i)
      if ((b >> (7 - i)) & 1) table[b] |= 1u << (28 - 4 * i);
  return table;
}
constexpr std::array<uint32_t, 256> kSpread = SpreadTable();

}  // namespace

void PackPngLine(const PlaneImage& image, int y, uint8_t* out) {
  const int width = image.Width();
  const uint8_t* planes[4];
  // Plane 0 holds the lowest colour bit, so a pixel set in planes 0 and 3 gets the nibble 1 | 8 =
  // 9.
  for (int bit = 0; bit < 4; ++bit) planes[bit] = image.PlaneRow(y, bit);
  const std::size_t rowBytes = PngRowBytes(static_cast<uint32_t>(width));
  std::size_t n = 0;
  for (int i = 0; n < rowBytes; ++i) {
    // Eight pixels of four colour bits each: four bytes of two pixels.
    const uint32_t eight = kSpread[planes[0][i]] | kSpread[planes[1][i]] << 1 |
                           kSpread[planes[2][i]] << 2 | kSpread[planes[3][i]] << 3;
    // The second bound matters when the width is no multiple of eight: 3 pixels take 2 bytes, and
    // the rest of the group is dropped.
    for (int k = 0; k < 4 && n < rowBytes; ++k)
      out[n++] = static_cast<uint8_t>(eight >> (24 - 8 * k));
  }
}

PngWriter::PngWriter(FileMaker makeFile) : makeFile_(std::move(makeFile)) {}

WriteFailure PngWriter::Create(const std::string& name, int palette, uint16_t width) {
  if (width == 0) return "no width for png file";
  if (auto failure = LoadPng()) return failure;
  const std::string fileName = DefaultExtension(name, ".PNG");
  // Replaces a file still open from an earlier Create; a null result leaves the writer closed.
  file_ = makeFile_(fileName);
  if (!file_) return "unable to create file " + fileName;
  width_ = width;
  palette_.clear();
  for (const Rgb& c : PaletteRecord(palette).colours) palette_.push_back({c.red, c.green, c.blue});
  pixels_.clear();
  lines_ = 0;
  return std::nullopt;
}

WriteFailure PngWriter::WriteImage(const PlaneImage& image) {
  if (!IsOpen()) return "png_image: file not open";
  if (image.Width() != width_) return "png_image: wrong widths";
  if (image.pixels.size() < static_cast<std::size_t>(image.Lines()) * 4 * image.BytesPerPlaneRow())
    RaiseInternal(kRangeFault, kUnitTool, 2);
  const std::size_t rowBytes = PngRowBytes(width_);
  for (int y = 0; y < image.Lines(); ++y) {
    pixels_.resize(pixels_.size() + rowBytes);
    // The address is taken after the resize, which may move the storage.
    PackPngLine(image, y, pixels_.data() + pixels_.size() - rowBytes);
    ++lines_;
  }
  return std::nullopt;
}

WriteFailure PngWriter::Close() {
  if (!IsOpen()) return "png_image: file not open";
  // Taking the file out first leaves the writer closed on the failure returns below too.
  std::unique_ptr<HostFile> file = std::move(file_);
  // A PNG holds at least one line; the file stays empty.
  if (lines_ == 0) return "no height for png file";
  const PngPicture picture{static_cast<uint32_t>(width_), static_cast<uint32_t>(lines_), palette_,
                           pixels_};
  // A failed encoding returns before the write, so the file gets no bytes.
  if (auto failure = EncodePng(picture, encoded_)) return failure;
  file->Write(encoded_);
  file->Close();
  pixels_ = {};
  encoded_ = {};
  return std::nullopt;
}

}  // namespace geos::grafout
