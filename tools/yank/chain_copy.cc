#include "tools/yank/chain_copy.h"

#include <array>
#include <vector>

namespace geos {
namespace {

// A chain's last block holds (byte 1 - 1) data bytes; byte 1 is the index
// of its last used byte, 2 to 255.
constexpr uint8_t kMinLastByte = 2;
constexpr uint8_t kEmptyLastByte = 1;  // no data byte

}  // namespace

void ChainCopier::BlocksSeen::StartChain(int32_t blocks) {
  bits_.assign((static_cast<std::size_t>(blocks) + 63) / 64, 0);
}

bool ChainCopier::BlocksSeen::Pass(int32_t block) {
  auto at = static_cast<std::size_t>(block);
  if (at / 64 >= bits_.size()) bits_.resize(at / 64 + 1, 0);
  uint64_t bit = uint64_t{1} << (at % 64);
  if (bits_[at / 64] & bit) return false;
  bits_[at / 64] |= bit;
  return true;
}

CopiedChain ChainCopier::Copy(const DiskImage& image, uint8_t track, uint8_t sector,
                              const std::function<void(BlockData)>& take) {
  seen_.StartChain(image.Format().blocks);
  std::size_t count = 0;
  std::array<uint8_t, kBlockSize> block;
  while (track != 0) {
    int32_t number = image.BlockNumber(track, sector);
    if (number != kNoBlock && !seen_.Pass(number)) return {.fault = "chain/file too large"};
    if (std::optional<BlockError> error = image.ReadBlock(track, sector, block))
      return {.fault = error->Text()};
    track = block[0];
    sector = block[1];
    take(std::span(block).subspan<kLinkBytes>());
    ++count;
  }
  if (count == 0) return {.whole = true};
  // A file of no bytes is one block that holds none: its last-byte index
  // is 1 (as a drive and STASH write it) or 0 (as cbmconvert does).
  if (count == 1 && sector < kMinLastByte) return {1, kEmptyLastByte, true};
  if (sector < kMinLastByte) {
    return {count, kFullBlockLastByte, true, "sector used byte counter wrong"};
  }
  return {count, sector, true};
}

}  // namespace geos
