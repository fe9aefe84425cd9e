#include "picture/pcx_reader.h"

#include <array>

#include "frame/bytes.h"

namespace geos {
namespace {

constexpr const char* kCut = "damaged PCX [cut short]";

// The layouts read: bits a pixel in each plane, and planes.
struct PcxLayout {
  int bits;
  int planes;
};
constexpr PcxLayout kLayouts[] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {4, 1}, {8, 1}, {8, 3}};

// The run-length stream of every line, all planes, as one stream: some
// writers let a run go on into the next line.
bool Unpack(std::span<const uint8_t> data, bool encoded, std::vector<uint8_t>& out,
            std::size_t total) {
  // A run code gives at most 63 bytes from two, a plain byte one: a stream
  // that cannot fill the lines is cut short, whatever its header claims,
  // and no memory is taken for it.
  constexpr std::size_t kMostBytesPerByte = 32;
  if (total > data.size() * (encoded ? kMostBytesPerByte : 1)) return false;
  out.assign(total, 0);
  std::size_t at = 0, got = 0;
  while (got < total) {
    if (at >= data.size()) return false;
    uint8_t b = data[at++];
    std::size_t count = 1;
    if (encoded && (b & 0xC0) == 0xC0) {
      count = b & 0x3F;
      if (at >= data.size()) return false;
      b = data[at++];
    }
    for (; count > 0 && got < total; --count) out[got++] = b;
  }
  return true;
}

}  // namespace

bool LooksLikePcx(std::span<const uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == pcx::kMaker && bytes[1] <= 5 &&
         bytes[pcx::kEncoding] <= 1;
}

PictureRead ReadPcx(std::span<const uint8_t> bytes) {
  PictureRead read;
  if (bytes.size() < pcx::kHeaderSize) {
    read.error = kCut;
    return read;
  }
  const int bits = bytes[pcx::kBitsPerPixel];
  const int planes = bytes[pcx::kPlanes];
  bool known = false;
  for (const PcxLayout& l : kLayouts) known = known || (l.bits == bits && l.planes == planes);
  if (!known) {
    read.error = "unsupported PCX [" + std::to_string(bits) + " bits, " + std::to_string(planes) +
                 " planes]";
    return read;
  }
  const int xMin = ReadWord(bytes, pcx::kXMin), xMax = ReadWord(bytes, pcx::kXMax);
  const int yMin = ReadWord(bytes, pcx::kYMin), yMax = ReadWord(bytes, pcx::kYMax);
  if (xMax < xMin || yMax < yMin) {
    read.error = "damaged PCX [size]";
    return read;
  }
  const int64_t width = int64_t{xMax} - xMin + 1, height = int64_t{yMax} - yMin + 1;
  if (std::string fault = PictureSizeFault(width, height); !fault.empty()) {
    read.error = fault;
    return read;
  }
  const std::size_t bytesPerLine = ReadWord(bytes, pcx::kBytesPerLine);
  if (bytesPerLine * 8 < static_cast<std::size_t>(width) * static_cast<std::size_t>(bits)) {
    read.error = "damaged PCX [bytes per line]";
    return read;
  }

  // The colours an index stands for.
  std::array<Rgb, 256> palette{};
  if (bits == 8 && planes == 1) {
    const std::size_t at = bytes.size() - pcx::kEndPaletteSize;
    if (bytes.size() < pcx::kHeaderSize + pcx::kEndPaletteSize ||
        bytes[at] != pcx::kPaletteMarker) {
      read.error = "damaged PCX [no palette]";
      return read;
    }
    for (int i = 0; i < 256; ++i)
      palette[i] = {bytes[at + 1 + 3 * i], bytes[at + 2 + 3 * i], bytes[at + 3 + 3 * i]};
  } else if (bits == 1 && planes == 1) {
    palette[0] = {0, 0, 0};  // monochrome files are black and white whatever they hold
    palette[1] = {255, 255, 255};
  } else if (bytes[pcx::kVersion] == pcx::kVersionWithoutPalette) {
    // No palette in the file: the PC's standard colours.
    const ScreenPalette& pc = PaletteRecord(kPcPalette);
    for (int i = 0; i < 16; ++i) palette[i] = pc.colours[i];
  } else {
    for (int i = 0; i < 16; ++i) {
      const std::size_t at = pcx::kHeaderPalette + 3 * i;
      palette[i] = {bytes[at], bytes[at + 1], bytes[at + 2]};
    }
  }

  std::vector<uint8_t> data;
  const std::size_t lineBytes = bytesPerLine * static_cast<std::size_t>(planes);
  if (!Unpack(bytes.subspan(pcx::kHeaderSize), bytes[pcx::kEncoding] == 1, data,
              lineBytes * static_cast<std::size_t>(height))) {
    read.error = kCut;
    return read;
  }

  RgbPicture& p = read.picture;
  p.width = static_cast<int>(width);
  p.height = static_cast<int>(height);
  p.pixels.resize(static_cast<std::size_t>(width * height));
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* line = data.data() + static_cast<std::size_t>(y) * lineBytes;
    Rgb* out = p.pixels.data() + static_cast<std::size_t>(y) * p.width;
    for (int x = 0; x < p.width; ++x) {
      if (bits == 8 && planes == 3) {
        out[x] = {line[x], line[bytesPerLine + x], line[2 * bytesPerLine + x]};
        continue;
      }
      int index = 0;
      if (bits == 8) {
        index = line[x];
      } else if (bits == 1) {
        for (int plane = 0; plane < planes; ++plane) {
          const uint8_t b = line[plane * bytesPerLine + x / 8];
          index |= ((b >> (7 - x % 8)) & 1) << plane;
        }
      } else {
        const int perByte = 8 / bits;
        const uint8_t b = line[x / perByte];
        index = (b >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
      }
      out[x] = palette[index];
    }
  }
  return read;
}

}  // namespace geos
