// A Lynx archive, told by the start of its directory; read whole, as its
// directory says where each file lies.
#include "archive/lynx.h"
#include "input/kinds.h"

namespace geos {
namespace {

bool Bids(InputSource& source) { return IsLynx(source.Start()); }

bool HandOver(InputSource& source, InputKinds, Input& input) {
  input.kind = &kLynxInput;
  source.ReadWhole(input);
  return true;
}

}  // namespace

const InputKind kLynxInput{.name = "Lynx archive", .bids = Bids, .handOver = HandOver};

}  // namespace geos
