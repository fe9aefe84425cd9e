// A G64 or G71 file, by its signature: the bits of each track as a drive
// head read them. Its bytes are the file's as they are; decoding them into
// the sectors of an image is the image opener's (open_image.h).
#include "disk/g64.h"
#include "input/kinds.h"

namespace geos {
namespace {

bool Bids(InputSource& source) { return IsGcrImage(source.Start()); }

bool HandOver(InputSource& source, InputKinds, Input& input) {
  input.kind = &kGcrImageInput;
  source.ReadWhole(input);
  return true;
}

}  // namespace

const InputKind kGcrImageInput{.name = "G64 file", .bids = Bids, .handOver = HandOver};

}  // namespace geos
