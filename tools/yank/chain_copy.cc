#include "tools/yank/chain_copy.h"

#include <array>

#include "disk/image.h"
#include "frame/run.h"

namespace geos {
namespace {

// A chain's last block holds (byte 1 - 1) data bytes; byte 1 is the index
// of its last used byte, 2 to 255.
constexpr uint8_t kMinLastByte = 2;
constexpr uint8_t kFullLastByte = 255;
constexpr int kMaxChainBlocks = 255;

}  // namespace

CopiedChain CopyChain(uint8_t track, uint8_t sector, const std::function<void(BlockData)>& take) {
  int count = 0;
  std::array<uint8_t, kBlockSize> block;
  while (track != 0) {
    ReadBlock(track, sector, block);
    if (ErrorRaised()) return {};
    track = block[0];
    sector = block[1];
    take(std::span(block).subspan<kLinkBytes>());
    if (++count > kMaxChainBlocks) {
      ReportError("chain/file too large");
      return {};
    }
  }
  if (count == 0) return {};
  if (sector < kMinLastByte) {
    ReportError("sector used byte counter wrong");
    sector = kFullLastByte;
  }
  return {static_cast<uint8_t>(count), sector};
}

}  // namespace geos
