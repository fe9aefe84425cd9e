// A disk image: its size is one a drive's images have (with or without
// error bytes), and its header block is where that drive keeps it.
#include "disk/geometry.h"
#include "input/kinds.h"

namespace geos {
namespace {

bool Bids(InputSource& source) {
  std::optional<ImageLayout> layout = ReadableLayoutForSize(source.Size());
  if (!layout) return false;
  const HeaderLayout& h = layout->format->header;
  std::array<uint8_t, kBlockSize> block{};
  int64_t at = int64_t{BlockNumberOn(*layout->format, h.track, h.sector)} * kBlockSize;
  return source.ReadAt(at, block) == block.size() && HeaderPassesOn(*layout->format, block);
}

bool HandOver(InputSource& source, InputKinds, Input& input) {
  input.kind = &kDiskImageInput;
  source.ReadWhole(input);
  return true;
}

}  // namespace

const InputKind kDiskImageInput{.name = "disk image", .bids = Bids, .handOver = HandOver};

}  // namespace geos
