// A converted file, told by the signature in its first block.
#include "cvt/layout.h"
#include "cvt/signature.h"
#include "input/kinds.h"

namespace geos {
namespace {

bool Bids(InputSource& source) {
  std::span<const uint8_t> start = source.Start();
  return HasCvtSignature(start.first(std::min(start.size(), std::size_t{kCvtBlock})));
}

bool HandOver(InputSource& source, InputKinds, Input& input) {
  input.kind = &kConvertedInput;
  source.ReadWhole(input);
  return true;
}

}  // namespace

const InputKind kConvertedInput{.name = "converted file", .bids = Bids, .handOver = HandOver};

}  // namespace geos
