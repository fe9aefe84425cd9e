// The PCX writer: 16-colour files of four bit planes, run-length encoded,
// with a palette in the header. One file is open at a time; images are
// appended line by line and the header is written again with the final
// height when the file is closed. Owns the open file and its buffer; the
// pictures come from the caller.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/files.h"
#include "picture/picture_writer.h"

namespace geos {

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
inline constexpr int kYmax = 10;  // lines written - 1; 0xFFFF before the first
inline constexpr int kHorizontalDpi = 12;
inline constexpr int kVerticalDpi = 14;
inline constexpr int kPalette = 16;  // 16 x red, green, blue
inline constexpr int kReserved = 64;
inline constexpr int kPlanes = 65;
inline constexpr int kBytesPerLine = 66;  // per plane, not padded
inline constexpr int kPaletteInfo = 68;
}  // namespace pcx

class PcxWriter final : public PictureWriter {
 public:
  // A file the writer does not close is not kept.
  explicit PcxWriter(FileMaker makeFile);

  // The name gets ".PCX" when it has no extension. A file closed without a
  // line is not kept: "no height for pcx file".
  WriteFailure Create(const std::string& name, int palette, uint16_t width) override;
  WriteFailure WriteImage(const PlaneImage& image) override;
  WriteFailure Close() override;

  bool IsOpen() const { return file_ != nullptr; }
  const std::array<uint8_t, kPcxHeaderSize>& HeaderBytes() const { return header_; }

 private:
  void Flush();
  void PutBytes(const uint8_t* bytes, std::size_t count);

  FileMaker makeFile_;
  std::array<uint8_t, kPcxHeaderSize> header_{};
  std::unique_ptr<OutputFile> file_;
  std::vector<uint8_t> buffer_;  // kPcxBufferSize bytes while a file is open
  std::size_t fill_ = 0;
  int lines_ = 0;              // written to the open file
  std::vector<uint8_t> line_;  // the codes of one line
};

}  // namespace geos
