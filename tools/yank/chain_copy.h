// YANK's copy of a chain of disk blocks: follows the links from the first
// block, hands the data of each block on in order, and works out the pair
// a converted file keeps for the chain. Reads the disk only through
// disk/image.h; what becomes of the data is the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "disk/geometry.h"
#include "disk/image.h"

namespace geos {

// The last-byte index of a block whose data is used to its end.
inline constexpr uint8_t kFullBlockLastByte = 255;

// The two bytes of a block that link it to the next, and its data after them.
inline constexpr int kLinkBytes = 2;
using BlockData = std::span<const uint8_t, kBlockSize - kLinkBytes>;

struct CopiedChain {
  // The blocks handed on. A chain on the disk has no limit but the disk's
  // size; the one-byte count of a converted file's index is the caller's.
  std::size_t blocks = 0;
  uint8_t lastByte = 0;  // the last block holds lastByte - 1 data bytes
  // The chain was followed to its last block (a wrong last-byte index
  // included, which only keeps the whole last block).
  bool whole = false;
  // The bytes of the last block after its data, for the caller to cut.
  std::size_t unused() const { return blocks == 0 ? 0 : 255u - lastByte; }
  // The error line's text when the copy met a fault.
  std::optional<std::string> fault;
};

class ChainCopier {
 public:
  // Copies the chain that starts at track and sector (track 0: no block).
  // Faults end the copy there, with an empty pair: a sector that cannot be
  // read, and a block reached a second time ("chain/file too large": the
  // links loop, so the chain never ends); every block before the fault has
  // been handed on. "sector used byte counter wrong" keeps the whole last
  // block (last-byte index 255), and the chain counts as whole. A chain of
  // one block whose last-byte index is 0 or 1 is an empty file (last-byte
  // index 1).
  CopiedChain Copy(const DiskImage& image, uint8_t track, uint8_t sector,
                   const std::function<void(BlockData)>& take);

 private:
  // The blocks the current chain has passed, one bit each: a chain is
  // short next to the disk, and a 1581 has 3,200 blocks, 50 words to clear.
  class BlocksSeen {
   public:
    // blocks: the image's.
    void StartChain(int32_t blocks);
    // False when the block was passed before in this chain.
    bool Pass(int32_t block);

   private:
    std::vector<uint64_t> bits_;
  };
  BlocksSeen seen_;
};

}  // namespace geos
