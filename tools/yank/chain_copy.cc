#include "tools/yank/chain_copy.h"

#include <array>
#include <vector>

#include "disk/image.h"
#include "frame/run.h"

namespace geos {
namespace {

// A chain's last block holds (byte 1 - 1) data bytes; byte 1 is the index
// of its last used byte, 2 to 255.
constexpr uint8_t kMinLastByte = 2;
constexpr uint8_t kFullLastByte = 255;
constexpr uint8_t kEmptyLastByte = 1;  // no data byte

// The blocks the current chain has passed, as the number of the copy that
// passed them last: a new copy needs no clearing.
class BlocksSeen {
 public:
  void StartChain() {
    if (++copy_ == 0) {  // the numbers ran round: start over
      stamps_.assign(stamps_.size(), 0);
      copy_ = 1;
    }
  }
  // False when the block was passed before in this chain.
  bool Pass(int32_t block) {
    auto at = static_cast<std::size_t>(block);
    if (at >= stamps_.size()) stamps_.resize(at + 1, 0);
    if (stamps_[at] == copy_) return false;
    stamps_[at] = copy_;
    return true;
  }

 private:
  std::vector<uint32_t> stamps_;
  uint32_t copy_ = 0;
};

}  // namespace

CopiedChain CopyChain(uint8_t track, uint8_t sector, const std::function<void(BlockData)>& take) {
  static BlocksSeen seen;
  seen.StartChain();
  std::size_t count = 0;
  std::array<uint8_t, kBlockSize> block;
  while (track != 0) {
    int32_t number = BlockNumber(track, sector);
    if (number != kNoBlock && !seen.Pass(number)) {
      ReportError("chain/file too large");
      return {};
    }
    ReadBlock(track, sector, block);
    if (ErrorRaised()) return {};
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
    ReportError("sector used byte counter wrong");
    sector = kFullLastByte;
  }
  return {count, sector, true};
}

}  // namespace geos
