#include "picture/pcx_writer.h"

#include <algorithm>
#include <cstring>

#include "frame/bytes.h"
#include "frame/failure.h"
#include "frame/text.h"
#include "picture/palette.h"

namespace geos {
namespace {

constexpr int kLongestRun = 63;
constexpr uint8_t kRunMark = 0xC0;  // count bytes are 0xC0 + n

// The number of bytes from `bytes` on that equal `value`, at most `count`;
// eight at a time while they can, since pictures are mostly long runs.
std::size_t RunOf(const uint8_t* bytes, std::size_t count, uint8_t value) {
  const uint64_t all = 0x0101010101010101u * value;
  std::size_t n = 0;
  for (uint64_t word; n + 8 <= count; n += 8) {
    std::memcpy(&word, bytes + n, 8);
    if (word != all) break;
  }
  while (n < count && bytes[n] == value) ++n;
  return n;
}

// Run-length codes of one line, its four plane rows in the order of the
// colour bits, 0 first. A run is 0xC0 + n (1 to 63) and the value; a value
// below 0xC0 that occurs once stands alone. Runs may cross from one plane
// row into the next but end with the line. At most two bytes per input byte.
std::size_t EncodeLine(const PlaneImage& image, int y, int bytesPerRow, uint8_t* out) {
  std::size_t n = 0;
  uint8_t value = 0;
  std::size_t length = 0;  // of the run of `value` not yet written
  auto emit = [&] {
    if (length > 1 || value >= kRunMark) out[n++] = static_cast<uint8_t>(kRunMark + length);
    out[n++] = value;
  };
  const auto count = static_cast<std::size_t>(bytesPerRow);
  for (int bit = 0; bit < 4; ++bit) {
    const uint8_t* row = image.PlaneRow(y, bit);
    for (std::size_t i = 0; i < count;) {
      if (length > 0 && row[i] != value) emit();
      if (length == 0 || row[i] != value) {
        value = row[i];
        length = 0;
      }
      const std::size_t same = RunOf(row + i, count - i, value);
      i += same;
      length += same;
      // Full runs go out as they fill; the rest waits for the run's end.
      for (; length > kLongestRun; length -= kLongestRun) {
        out[n++] = kRunMark + kLongestRun;
        out[n++] = value;
      }
    }
  }
  emit();
  return n;
}

}  // namespace

PcxWriter::PcxWriter(FileMaker makeFile) : makeFile_(std::move(makeFile)) {}

WriteFailure PcxWriter::Create(const std::string& name, int palette, uint16_t width) {
  if (width == 0) return "no width for pcx file";
  header_.fill(0);
  header_[pcx::kManufacturer] = 0x0A;
  header_[pcx::kVersion] = 2;
  header_[pcx::kEncoding] = 1;
  header_[pcx::kBitsPerPixel] = 1;
  PutWord(header_, pcx::kXmax, static_cast<uint16_t>(width - 1));
  PutWord(header_, pcx::kYmax, 0xFFFF);
  const ScreenPalette& colours = PaletteRecord(palette);
  for (int i = 0; i < 16; ++i) {
    header_[pcx::kPalette + 3 * i] = colours.colours[i].red;
    header_[pcx::kPalette + 3 * i + 1] = colours.colours[i].green;
    header_[pcx::kPalette + 3 * i + 2] = colours.colours[i].blue;
  }
  header_[pcx::kPlanes] = 4;
  PutWord(header_, pcx::kBytesPerLine, static_cast<uint16_t>((width + 7) / 8));
  PutWord(header_, pcx::kPaletteInfo, 1);

  std::string fileName = DefaultExtension(name, ".PCX");
  file_ = makeFile_(fileName);
  if (!file_) return "unable to create file " + ShownName(fileName);
  buffer_.resize(kPcxBufferSize);
  // A placeholder header; Close writes it again with the final height.
  std::copy(header_.begin(), header_.end(), buffer_.begin());
  fill_ = kPcxHeaderSize;
  lines_ = 0;
  return std::nullopt;
}

void PcxWriter::Flush() {
  if (fill_ == 0) return;
  // A failed or short write is an internal failure of the host file.
  file_->File().Write(std::span<const uint8_t>(buffer_.data(), fill_));
  fill_ = 0;
}

// Appends bytes to the buffer, flushing whenever it is full: the file sees
// one write per full buffer.
void PcxWriter::PutBytes(const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    if (fill_ >= buffer_.size()) Flush();
    std::size_t take = std::min(count, buffer_.size() - fill_);
    std::copy_n(bytes, take, buffer_.data() + fill_);
    fill_ += take;
    bytes += take;
    count -= take;
  }
}

WriteFailure PcxWriter::WriteImage(const PlaneImage& image) {
  if (!IsOpen()) return "pcx_image: file not open";
  if (static_cast<int16_t>(ReadWord(header_, pcx::kXmax)) != image.widthMinusOne)
    return "pcx_image: wrong widths";
  const int bytesPerRow = ReadWord(header_, pcx::kBytesPerLine);
  if (image.pixels.size() < static_cast<std::size_t>(image.Lines()) * 4 * bytesPerRow)
    RaiseInternal(kRangeFault, kUnitTool, 1);
  line_.resize(static_cast<std::size_t>(8) * bytesPerRow);
  for (int y = 0; y < image.Lines(); ++y) {
    PutBytes(line_.data(), EncodeLine(image, y, bytesPerRow, line_.data()));
    PutWord(header_, pcx::kYmax, static_cast<uint16_t>(ReadWord(header_, pcx::kYmax) + 1));
    ++lines_;
  }
  return std::nullopt;
}

WriteFailure PcxWriter::Close() {
  if (!IsOpen()) return "pcx_image: file not open";
  // Its header would claim 65,536 lines (Ymax 0xFFFF); no file is left.
  if (lines_ == 0) {
    file_.reset();
    buffer_.clear();
    return "no height for pcx file";
  }
  Flush();
  std::unique_ptr<OutputFile> file = std::move(file_);
  buffer_.clear();
  if (!file->File().Seek(0)) RaiseInternal(kWriteFault, kUnitTool, 0);
  file->File().Write(header_);
  file->Commit();
  return std::nullopt;
}

}  // namespace geos
