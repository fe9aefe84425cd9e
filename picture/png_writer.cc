#include "picture/png_writer.h"

#include <array>

#include "frame/failure.h"
#include "frame/text.h"
#include "picture/palette.h"

namespace geos {
namespace {

// The eight bits of a plane byte spread to the low bit of eight nibbles, the
// most significant bit (the leftmost pixel) to the highest nibble.
constexpr std::array<uint32_t, 256> SpreadTable() {
  // Byte 0x81 becomes 0x10000001: its outer pixels land in the outer nibbles. Shifting an entry by
  // the plane's bit number lets four planes be ORed without touching each other.
  std::array<uint32_t, 256> table{};
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i)
      if ((b >> (7 - i)) & 1) table[b] |= 1u << (28 - 4 * i);
  return table;
}
constexpr std::array<uint32_t, 256> kSpread = SpreadTable();

}  // namespace

void PackPngLine(const PlaneImage& image, int y, uint8_t* out) {
  const int width = image.Width();
  const uint8_t* p0 = image.PlaneRow(y, 0);
  const uint8_t* p1 = image.PlaneRow(y, 1);
  const uint8_t* p2 = image.PlaneRow(y, 2);
  const uint8_t* p3 = image.PlaneRow(y, 3);
  const uint32_t* spread = kSpread.data();
  const std::size_t rowBytes = PngRowBytes(static_cast<uint32_t>(width));
  // Eight pixels of four colour bits each: four bytes of two pixels.
  const std::size_t whole = rowBytes / 4;
  for (std::size_t i = 0; i < whole; ++i) {
    const uint32_t e = spread[p0[i]] | spread[p1[i]] << 1 | spread[p2[i]] << 2 | spread[p3[i]] << 3;
    out[4 * i] = static_cast<uint8_t>(e >> 24);
    out[4 * i + 1] = static_cast<uint8_t>(e >> 16);
    out[4 * i + 2] = static_cast<uint8_t>(e >> 8);
    out[4 * i + 3] = static_cast<uint8_t>(e);
  }
  if (std::size_t rest = rowBytes - 4 * whole; rest > 0) {
    const std::size_t i = whole;
    const uint32_t e = spread[p0[i]] | spread[p1[i]] << 1 | spread[p2[i]] << 2 | spread[p3[i]] << 3;
    for (std::size_t k = 0; k < rest; ++k)
      out[4 * whole + k] = static_cast<uint8_t>(e >> (24 - 8 * k));
  }
}

WriteFailure PngImage::Start(int palette, uint16_t width) {
  // Tried before anything is changed, so a failure leaves the earlier state as it was.
  if (auto failure = LoadPng()) return failure;
  width_ = width;
  palette_.clear();
  for (const Rgb& c : PaletteRecord(palette).colours) palette_.push_back({c.red, c.green, c.blue});
  pixels_.clear();
  lines_ = 0;
  return std::nullopt;
}

WriteFailure PngImage::Append(const PlaneImage& image) {
  if (image.Width() != width_) return "png_image: wrong widths";
  if (image.pixels.size() < static_cast<std::size_t>(image.Lines()) * 4 * image.BytesPerPlaneRow())
    RaiseInternal(kRangeFault, kUnitTool, 2);
  const std::size_t rowBytes = PngRowBytes(width_);
  // Room for all of the image's lines at once, packed into place.
  std::size_t at = pixels_.size();
  pixels_.resize(at + static_cast<std::size_t>(image.Lines()) * rowBytes);
  for (int y = 0; y < image.Lines(); ++y, at += rowBytes)
    PackPngLine(image, y, pixels_.data() + at);
  lines_ += image.Lines();
  return std::nullopt;
}

WriteFailure PngImage::Encode(std::vector<uint8_t>& out) {
  if (lines_ == 0) return "no height for png file";
  const PngPicture picture{static_cast<uint32_t>(width_), static_cast<uint32_t>(lines_), palette_,
                           pixels_};
  return EncodePng(picture, out);
}

PngWriter::PngWriter(FileMaker makeFile) : makeFile_(std::move(makeFile)) {}

// The width and the image are settled before the file maker is called, so their failures make no
// file.
WriteFailure PngWriter::Create(const std::string& name, int palette, uint16_t width) {
  if (width == 0) return "no width for png file";
  if (auto failure = image_.Start(palette, width)) return failure;
  const std::string fileName = DefaultExtension(name, ".PNG");
  file_ = makeFile_(fileName);
  if (!file_) return "unable to create file " + ShownName(fileName);
  return std::nullopt;
}

WriteFailure PngWriter::WriteImage(const PlaneImage& image) {
  if (!IsOpen()) return "png_image: file not open";
  return image_.Append(image);
}

WriteFailure PngWriter::Close() {
  if (!IsOpen()) return "png_image: file not open";
  // Taken out of the member first, so the writer is closed whichever way this ends; on a failed
  // encode the file is dropped uncommitted.
  std::unique_ptr<OutputFile> file = std::move(file_);
  // A picture that cannot be encoded leaves no file.
  if (auto failure = image_.Encode(encoded_)) return failure;
  file->File().Write(encoded_);
  file->Commit();
  // The writer can be used again: the next Create starts from an empty picture.
  image_ = PngImage{};
  encoded_ = {};
  return std::nullopt;
}

}  // namespace geos
