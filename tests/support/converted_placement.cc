#include "tests/support/converted_placement.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace geos::test {
namespace {

constexpr std::size_t kData = 254;
constexpr std::size_t kEntrySize = 30;
constexpr int kRecords = 127;

std::size_t BlocksOf(std::size_t bytes) {
  return std::max<std::size_t>(1, (bytes + kData - 1) / kData);
}

// A block that ends a chain in itself: link 0, last byte 0xFF.
void WriteWholeBlock(const BlockPlacer& disk, Ts at, std::span<const uint8_t> bytes) {
  auto b = disk.block(at);
  b[0] = 0;
  b[1] = 0xFF;
  std::copy(bytes.begin(), bytes.end(), b.begin() + 2);
}

}  // namespace

DirEntry PlaceConverted(const Bytes& cvt, const BlockPlacer& disk) {
  if (cvt.size() < 2 * kData)
    throw std::invalid_argument("PlaceConverted: converted file too short");
  DirEntry entry{};
  std::copy_n(cvt.begin(), kEntrySize, entry.begin());
  std::size_t blocks = 1;
  Ts info = disk.allocate();
  WriteWholeBlock(disk, info, std::span<const uint8_t>(cvt).subspan(kData, kData));
  auto rest = [&](std::size_t from) {
    return from >= cvt.size() ? Bytes{}
                              : Bytes(cvt.begin() + static_cast<std::ptrdiff_t>(from), cvt.end());
  };
  Ts first;
  if (entry[21] == 0) {
    Bytes data = rest(2 * kData);
    first = disk.writeChain(data);
    blocks += BlocksOf(data.size());
  } else {
    // The converted file's third block holds (blocks, last byte) a record;
    // the records follow in whole blocks.
    Bytes index = rest(2 * kData);
    index.resize(kData, 0);
    first = disk.allocate();
    ++blocks;
    std::size_t at = 3 * kData;
    std::array<uint8_t, 2 * kRecords> pairs{};
    int lastChain = -1;
    for (int k = 0; k < kRecords; ++k) {
      if (index[2 * k] != 0) lastChain = k;
    }
    for (int k = 0; k < kRecords; ++k) {
      std::size_t count = index[2 * k];
      uint8_t lastByte = index[2 * k + 1];
      pairs[2 * k] = 0;
      pairs[2 * k + 1] = lastByte;
      if (count == 0) continue;
      std::size_t size = (count - 1) * kData + (lastByte > 0 ? lastByte - 1 : 0);
      // The last chain runs on past its count (kept modulo 256) by whole
      // 256 blocks as far as the file reaches.
      if (k == lastChain && lastByte > 0 && cvt.size() > at + size) {
        std::size_t wraps = (cvt.size() - at - size) / (256 * kData);
        count += wraps * 256;
        size += wraps * 256 * kData;
      }
      Bytes all = rest(at);
      all.resize(std::min(all.size(), size));
      Ts chain = disk.writeChain(all);
      pairs[2 * k] = chain.track;
      pairs[2 * k + 1] = chain.sector;
      blocks += count;
      at += count * kData;
    }
    WriteWholeBlock(disk, first, pairs);
  }
  entry[1] = first.track;
  entry[2] = first.sector;
  entry[19] = info.track;
  entry[20] = info.sector;
  entry[28] = static_cast<uint8_t>(blocks & 0xFF);
  entry[29] = static_cast<uint8_t>(blocks >> 8);
  return entry;
}

}  // namespace geos::test
