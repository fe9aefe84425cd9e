// A PC64 file (.P00 and the like), told by its header. Its bytes are the
// whole file: the header holds the Commodore name that plain files keep.
#include "archive/pc64.h"
#include "input/kinds.h"

namespace geos {
namespace {

bool Bids(InputSource& source) { return IsPc64(source.Start()); }

bool HandOver(InputSource& source, InputKinds, Input& input) {
  input.kind = &kPc64Input;
  source.ReadWhole(input);
  return true;
}

}  // namespace

const InputKind kPc64Input{.name = "PC64 file", .bids = Bids, .handOver = HandOver};

}  // namespace geos
