// Arbitrary bytes unpacked as gzip data, whole and in pieces of a size the
// input chooses: both give the same data or the same fault, and nothing
// comes out beyond the bound.
#include <cstdint>
#include <cstdlib>

#include "archive/gzip.h"

namespace {

// Small, so that a bomb costs the fuzzer little time.
constexpr std::size_t kLimit = std::size_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::span<const uint8_t> input(data, size);
  geos::Unpacked whole = geos::Gunzip(input, kLimit);
  if (whole.bytes.size() > kLimit) std::abort();
  if (!whole.fault.empty() && !whole.bytes.empty()) std::abort();
  std::size_t step = size == 0 ? 1 : data[0] % 97 + 1;
  geos::GzipUnpacker pieces(kLimit);
  for (std::size_t at = 0; at < size; at += step) {
    if (!pieces.Feed(input.subspan(at, std::min(step, size - at)))) break;
  }
  geos::Unpacked got = pieces.Finish();
  if (got.fault != whole.fault || got.bytes != whole.bytes) std::abort();
  return 0;
}
