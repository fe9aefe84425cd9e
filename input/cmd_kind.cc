// A CMD image: a D1M, D2M or D4M by its size (a D1M also by its system
// partition, which an 81-track 1581 image lacks), a DNP by its size and the
// native partition's header block. Its bytes are the file's; which
// partition is read is the image opener's (open_image.h).
#include "disk/cmd.h"
#include "input/kinds.h"

namespace geos {
namespace {

bool Bids(InputSource& source) {
  return CmdLayoutOf(source.Size(),
                     [&source](int64_t at, std::span<uint8_t, kBlockSize> block) {
                       return source.ReadAt(at, block) == block.size();
                     })
      .has_value();
}

bool HandOver(InputSource& source, InputKinds, Input& input) {
  input.kind = &kCmdImageInput;
  source.ReadWhole(input);
  return true;
}

}  // namespace

const InputKind kCmdImageInput{.name = "CMD image", .bids = Bids, .handOver = HandOver};

}  // namespace geos
