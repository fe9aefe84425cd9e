#include "tools/fontin/font_record.h"

#include "frame/bytes.h"

namespace geos {
namespace {

int StreamBits(const GeosSize& size) {
  int bits = 0;
  for (const GeosGlyph& g : size.glyphs) bits += g.width;
  return bits;
}

int BytesPerLine(const GeosSize& size) { return (StreamBits(size) + 7) / 8; }

}  // namespace

std::size_t FontRecordLength(const GeosSize& size) {
  return record::kStreamOffset +
         static_cast<std::size_t>(size.size) * static_cast<std::size_t>(BytesPerLine(size));
}

std::vector<uint8_t> FontRecordBytes(const GeosSize& size) {
  const int bytesPerLine = BytesPerLine(size);
  std::vector<uint8_t> bytes(FontRecordLength(size), 0);
  bytes[font::kBaseline] = static_cast<uint8_t>(size.baseline);
  PutWord(bytes, font::kBytesPerLine, static_cast<uint16_t>(bytesPerLine));
  bytes[font::kHeight] = static_cast<uint8_t>(size.size);
  PutWord(bytes, font::kIndexOffset, font::kHeaderSize);
  PutWord(bytes, font::kDataOffset, record::kStreamOffset);
  int bit = 0;
  for (int i = 0; i < record::kChars; ++i) {
    PutWord(bytes, font::kHeaderSize + 2 * static_cast<std::size_t>(i), static_cast<uint16_t>(bit));
    const GeosGlyph& g = size.glyphs[static_cast<std::size_t>(i)];
    for (int y = 0; y < size.size; ++y) {
      const std::size_t row = record::kStreamOffset +
                              static_cast<std::size_t>(y) * static_cast<std::size_t>(bytesPerLine);
      for (int x = 0; x < g.width; ++x) {
        if (g.pixels[static_cast<std::size_t>(y) * g.width + x] == 0) continue;
        const int b = bit + x;
        bytes[row + static_cast<std::size_t>(b / 8)] |= static_cast<uint8_t>(0x80 >> (b % 8));
      }
    }
    bit += g.width;
  }
  PutWord(bytes, font::kHeaderSize + 2 * record::kChars, static_cast<uint16_t>(bit));
  return bytes;
}

std::optional<std::string> SizeFault(const GeosSize& size) {
  if (size.size < record::kMinSize || size.size > record::kMaxSize) {
    return "size " + std::to_string(size.size) + " out of range [1 to 63]";
  }
  for (int i = 0; i < record::kChars; ++i) {
    int width = size.glyphs[static_cast<std::size_t>(i)].width;
    if (width > record::kMaxWidth) {
      return std::string("character \"") + static_cast<char>(font::kFirstChar + i) +
             "\" too wide [" + std::to_string(width) + " pixels, at most " +
             std::to_string(record::kMaxWidth) + "]";
    }
  }
  std::size_t length = FontRecordLength(size);
  if (length > static_cast<std::size_t>(record::kMaxRecordBytes)) {
    return "size " + std::to_string(size.size) + " too large [record of " + std::to_string(length) +
           " bytes, at most " + std::to_string(record::kMaxRecordBytes) + "]";
  }
  return std::nullopt;
}

}  // namespace geos
