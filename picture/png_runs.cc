#include "picture/png_runs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace geos {
namespace {

// Each entry is the CRC-32 remainder of one byte after eight shifts, so PutChunk can take a byte
// per lookup.
constexpr std::array<uint32_t, 256> CrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<uint32_t, 256> kCrc = CrcTable();

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
  out.insert(out.end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                         static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], std::span<const uint8_t> data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  const std::size_t start = out.size();
  // The type array ends in a zero byte, which is left out. The CRC starts here, after the length,
  // which it must not cover.
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = start; i < out.size(); ++i) crc = kCrc[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
  PutBig32(out, crc ^ 0xFFFFFFFFu);
}

// Bits go out from the least significant end; Huffman codes most
// significant bit first.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  // The value is not masked: bits above `count` would spoil those that follow. Fewer than 8 bits
  // stay between calls, so 32 more fit the buffer. A count of 0 with value 0 adds nothing.
  void Bits(uint32_t value, int count) {
    buffer_ |= uint64_t{value} << filled_;
    filled_ += count;
    while (filled_ >= 8) {
      out_.push_back(static_cast<uint8_t>(buffer_));
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }
  // Fills the last byte with zero bits, so that the checksum after it starts on a whole byte.
  void Finish() {
    if (filled_ > 0) out_.push_back(static_cast<uint8_t>(buffer_));
    buffer_ = 0;
    filled_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t buffer_ = 0;
  int filled_ = 0;
};

// Turns a code around within its length: code 3 in 5 bits, 00011, becomes 11000, which the bit
// writer sends out top bit first.
constexpr uint32_t Reversed(uint32_t code, int length) {
  uint32_t r = 0;
  for (int i = 0; i < length; ++i) r |= ((code >> i) & 1) << (length - 1 - i);
  return r;
}

// The fixed literal/length codes, reversed for the bit writer, and their lengths.
struct FixedCode {
  uint16_t bits;
  uint8_t length;
};
constexpr std::array<FixedCode, 288> FixedCodes() {
  std::array<FixedCode, 288> t{};
  for (int s = 0; s < 288; ++s) {
    const int length = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
    const int code = s < 144   ? 0x30 + s
                     : s < 256 ? 0x190 + s - 144
                     : s < 280 ? s - 256
                               : 0xC0 + s - 280;
    t[s] = {static_cast<uint16_t>(Reversed(static_cast<uint32_t>(code), length)),
            static_cast<uint8_t>(length)};
  }
  return t;
}
constexpr std::array<FixedCode, 288> kFixed = FixedCodes();

void Symbol(BitWriter& bits, int symbol) { bits.Bits(kFixed[symbol].bits, kFixed[symbol].length); }

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The length code of every match length, 3 to 258.
constexpr std::array<uint8_t, 259> LengthCodes() {
  std::array<uint8_t, 259> t{};
  for (int length = 3; length <= 258; ++length) {
    // Searching from the top gives 258 its own code without extra bits, while 257 falls to base
    // 227 with 30 as its extra value.
    int l = 28;
    while (kLengthBase[l] > length) --l;
    t[length] = static_cast<uint8_t>(l);
  }
  return t;
}
constexpr std::array<uint8_t, 259> kLengthCode = LengthCodes();

// A distance's code, reversed for the bit writer, and its extra bits.
struct DistanceCode {
  uint32_t code = 0;
  uint32_t extra = 0;
  int extraBits = 0;
};
// The distance must be 1 to 32768: 0 would run off the front of the table. Distance 41 gives base
// 33, code 10, and 8 in 4 extra bits.
DistanceCode DistanceCodeOf(std::size_t distance) {
  int d = 29;
  while (kDistanceBase[d] > distance) --d;
  return {Reversed(static_cast<uint32_t>(d), 5), static_cast<uint32_t>(distance - kDistanceBase[d]),
          kDistanceExtra[d]};
}

// The reader expects this order: length symbol, its extra bits, distance code, its extra bits.
// Length 20 is symbol 269 (base 19) with 1 in two extra bits.
void Match(BitWriter& bits, std::size_t length, const DistanceCode& distance) {
  const int l = kLengthCode[length];
  Symbol(bits, 257 + l);
  bits.Bits(static_cast<uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  bits.Bits(distance.code, 5);
  bits.Bits(distance.extra, distance.extraBits);
}

// How many bytes from `at` on equal those `distance` bytes before, at most
// 258; 0 unless at least the shortest match of 3. distance <= at.
std::size_t MatchLength(const uint8_t* data, std::size_t size, std::size_t at,
                        std::size_t distance) {
  const uint8_t* from = data + at - distance;
  if (size - at < 3 || data[at] != from[0] || data[at + 1] != from[1] || data[at + 2] != from[2])
    return 0;
  const std::size_t most = std::min<std::size_t>(258, size - at);
  std::size_t n = 3;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time; the lowest differing bit lies in the first differing byte.
    for (uint64_t a, b; n + 8 <= most; n += 8) {
      std::memcpy(&a, data + at + n, 8);
      std::memcpy(&b, from + n, 8);
      if (a != b) return n + static_cast<std::size_t>(std::countr_zero(a ^ b)) / 8;
    }
  }
  while (n < most && data[at + n] == from[n]) ++n;
  return n;
}

}  // namespace

void DeflateFixed(std::span<const uint8_t> data, std::size_t stride, std::vector<uint8_t>& out) {
  // CMF: deflate with a 32 KB window; FLG: no dictionary, the check bits.
  out.push_back(0x78);
  out.push_back(0x01);
  BitWriter bits(out);
  bits.Bits(1, 1);  // the last block
  bits.Bits(1, 2);  // fixed codes
  out.reserve(out.size() + data.size() + data.size() / 8 + 16);
  const uint8_t* bytes = data.data();
  const std::size_t size = data.size();
  const DistanceCode toPrevious = DistanceCodeOf(1);
  const DistanceCode toAbove =
      DistanceCodeOf(std::min<std::size_t>(std::max<std::size_t>(stride, 1), 32768));
  for (std::size_t at = 0; at < size;) {
    const std::size_t run = at >= 1 ? MatchLength(bytes, size, at, 1) : 0;
    const std::size_t above =
        stride > 1 && stride <= 32768 && at >= stride ? MatchLength(bytes, size, at, stride) : 0;
    const std::size_t length = std::max(run, above);
    if (length >= 3) {
      Match(bits, length, above > run ? toAbove : toPrevious);
      at += length;
    } else {
      Symbol(bits, data[at++]);
    }
  }
  Symbol(bits, 256);
  bits.Finish();
  // Adler-32 of the data, in steps short enough that the sums cannot overflow.
  uint32_t a = 1, b = 0;
  for (std::size_t i = 0; i < data.size();) {
    const std::size_t end = std::min(data.size(), i + 5552);
    for (; i < end; ++i) {
      a += data[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
  }
  PutBig32(out, b << 16 | a);
}

// `pixels` must hold height * rowBytes bytes. Lines are copied at full rowBytes, so this must be
// the width in bytes rounded up, 3 for 21 pixels, or a reader would look for the filter bytes in
// the wrong places.
void EncodeTwoColourPng(uint32_t width, uint32_t height, std::span<const uint8_t> pixels,
                        std::size_t rowBytes, const PngColour (&colours)[2],
                        std::vector<uint8_t>& out) {
  out.clear();
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), kSignature, kSignature + 8);
  // Width, height, 1 bit, indexed colour, deflate, adaptive filters, no interlace.
  std::vector<uint8_t> header;
  PutBig32(header, width);
  PutBig32(header, height);
  header.insert(header.end(), {1, 3, 0, 0, 0});
  PutChunk(out, "IHDR", header);
  // Clear bits show the first colour, set bits the second.
  const uint8_t palette[6] = {colours[0].red, colours[0].green, colours[0].blue,
                              colours[1].red, colours[1].green, colours[1].blue};
  PutChunk(out, "PLTE", palette);
  // Each line after its filter byte, 0: not filtered.
  std::vector<uint8_t> lines;
  lines.reserve(height * (rowBytes + 1));
  for (uint32_t y = 0; y < height; ++y) {
    lines.push_back(0);
    const auto row = pixels.subspan(y * rowBytes, rowBytes);
    lines.insert(lines.end(), row.begin(), row.end());
  }
  std::vector<uint8_t> compressed;
  // The filter byte counts in the stride: with 3 bytes a row, the same byte of the line above lies
  // 4 back.
  DeflateFixed(lines, rowBytes + 1, compressed);
  PutChunk(out, "IDAT", compressed);
  PutChunk(out, "IEND", {});
}

}  // namespace geos
