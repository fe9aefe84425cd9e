#include "tools/grafout/pcx.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "frame/failure.h"
#include "frame/text.h"
#include "host/files.h"
#include "tools/grafout/display.h"
#include "tools/grafout/palette.h"

namespace geos::grafout {
namespace {

constexpr int kLongestRun = 63;
constexpr std::size_t kPcxBuffer = kPcxBufferSize;
constexpr uint8_t kRunMark = 0xC0;  // count bytes are 0xC0 + n

struct PcxState {
  std::array<uint8_t, kPcxHeaderSize> header{};
  std::unique_ptr<HostFile> file;
  std::unique_ptr<std::vector<uint8_t>> buffer;  // exists exactly while a file is open
  std::size_t fill = 0;
  std::vector<uint8_t> line;  // the codes of one line
} state;

uint16_t Word(int offset) {
  return static_cast<uint16_t>(state.header[offset] | state.header[offset + 1] << 8);
}
void SetWord(int offset, uint16_t v) {
  state.header[offset] = static_cast<uint8_t>(v & 0xFF);
  state.header[offset + 1] = static_cast<uint8_t>(v >> 8);
}

void Flush() {
  if (state.fill == 0) return;
  // A failed or short write is an internal failure of the host file.
  state.file->Write(std::span<const uint8_t>(state.buffer->data(), state.fill));
  state.fill = 0;
}

// Appends bytes to the buffer, flushing whenever it is full: the file sees
// one write per full buffer.
void PutBytes(const uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    if (state.fill >= kPcxBufferSize) Flush();
    std::size_t take = std::min(count, kPcxBuffer - state.fill);
    std::copy_n(bytes, take, state.buffer->data() + state.fill);
    state.fill += take;
    bytes += take;
    count -= take;
  }
}

// Run-length codes of one line, its four plane rows in the order of the
// colour bits, 0 first. A run is 0xC0 + n (1 to 63) and the value; a value
// below 0xC0 that occurs once stands alone. Runs may cross from one plane
// row into the next but end with the line. At most two bytes per input byte.
std::size_t EncodeLine(const PlaneImage& image, int y, int bytesPerRow, uint8_t* out) {
  std::size_t n = 0;
  uint8_t value = 0;
  int length = 0;
  auto emit = [&] {
    if (length > 1 || value >= kRunMark) out[n++] = static_cast<uint8_t>(kRunMark + length);
    out[n++] = value;
  };
  for (int bit = 0; bit < 4; ++bit) {
    const uint8_t* row = image.PlaneRow(y, bit);
    for (int i = 0; i < bytesPerRow; ++i) {
      uint8_t x = row[i];
      if (length == 0) {
        value = x;
        length = 1;
      } else if (x == value) {
        if (length >= kLongestRun) {
          out[n++] = 0xFF;
          out[n++] = value;
          length = 0;
        }
        ++length;
      } else {
        emit();
        value = x;
        length = 1;
      }
    }
  }
  emit();
  return n;
}

}  // namespace

void StartPcx() {
  state.file.reset();
  state.buffer.reset();
  state.fill = 0;
}

bool PcxOpen() { return state.buffer != nullptr; }

std::array<uint8_t, kPcxHeaderSize> PcxHeaderBytes() { return state.header; }

void PcxCreate(const std::string& name, int palette, uint16_t width) {
  if (width == 0) GraphicsFatal("no width for pcx file");
  state.header.fill(0);
  state.header[pcx::kManufacturer] = 0x0A;
  state.header[pcx::kVersion] = 2;
  state.header[pcx::kEncoding] = 1;
  state.header[pcx::kBitsPerPixel] = 1;
  SetWord(pcx::kXmax, static_cast<uint16_t>(width - 1));
  SetWord(pcx::kYmax, 0xFFFF);
  const ScreenPalette& colours = PaletteRecord(palette);
  for (int i = 0; i < 16; ++i) {
    state.header[pcx::kPalette + 3 * i] = colours.colours[i].red;
    state.header[pcx::kPalette + 3 * i + 1] = colours.colours[i].green;
    state.header[pcx::kPalette + 3 * i + 2] = colours.colours[i].blue;
  }
  state.header[pcx::kPlanes] = 4;
  SetWord(pcx::kBytesPerLine, static_cast<uint16_t>((width + 7) / 8));
  SetWord(pcx::kPaletteInfo, 1);

  std::string fileName = DefaultExtension(name, ".PCX");
  state.file = HostFile::Create(fileName);
  if (!state.file) GraphicsFatal("unable to create file " + fileName);
  state.buffer = std::make_unique<std::vector<uint8_t>>(kPcxBufferSize);
  // A placeholder header; PcxClose writes it again with the final height.
  std::copy(state.header.begin(), state.header.end(), state.buffer->begin());
  state.fill = kPcxHeaderSize;
}

void PcxWriteImage(const PlaneImage& image) {
  if (!PcxOpen()) GraphicsFatal("pcx_image: file not open");
  if (static_cast<int16_t>(Word(pcx::kXmax)) != image.widthMinusOne)
    GraphicsFatal("pcx_image: wrong widths");
  const int bytesPerRow = Word(pcx::kBytesPerLine);
  if (image.pixels.size() < static_cast<std::size_t>(image.Lines()) * 4 * bytesPerRow)
    RaiseInternal(kRangeFault, kUnitTool, 1);
  state.line.resize(static_cast<std::size_t>(8) * bytesPerRow);
  for (int y = 0; y < image.Lines(); ++y) {
    PutBytes(state.line.data(), EncodeLine(image, y, bytesPerRow, state.line.data()));
    SetWord(pcx::kYmax, static_cast<uint16_t>(Word(pcx::kYmax) + 1));
  }
}

void PcxClose() {
  if (!PcxOpen()) GraphicsFatal("pcx_image: file not open");
  Flush();
  if (!state.file->Seek(0)) RaiseInternal(kWriteFault, kUnitTool, 0);
  state.file->Write(state.header);
  state.file->Close();
  state.file.reset();
  state.buffer.reset();
}

}  // namespace geos::grafout
