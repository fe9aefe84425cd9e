// Arbitrary bytes as a G64 or G71 file: the file itself when it begins with
// a signature, else the bytes cut into the tracks of a G64 (or G71) made
// around them, so that the fuzzer works on the bit streams. Every result is
// whole: a refusal with no image, or every block with its error byte.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "disk/g64.h"
#include "tests/support/gcr_builder.h"

namespace {

// The tracks a file of the bytes holds: the first byte tells how many
// (and whether on two sides), the rest are cut into that many even pieces.
std::vector<uint8_t> FileAround(const uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  bool doubleSided = (data[0] & 0x80) != 0;
  std::size_t tracks = std::size_t{1} + data[0] % (doubleSided ? 70 : 42);
  std::size_t piece = (size - 1) / tracks, longest = std::max<std::size_t>(piece, 1);
  std::vector<std::vector<uint8_t>> bits(tracks);
  for (std::size_t t = 0; t < tracks; ++t) {
    const uint8_t* from = data + 1 + t * piece;
    bits[t].assign(from, from + piece);
  }
  return geos::test::G64OfTracks(bits, doubleSided,
                                 static_cast<int>(std::min<std::size_t>(longest, 0xFFFF)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::span<const uint8_t> input(data, size);
  std::vector<uint8_t> made;
  if (!geos::IsGcrImage(input)) {
    made = FileAround(data, size);
    input = made;
  }
  geos::GcrDisk disk = geos::DecodeGcrImage(input);
  if (!disk.fault.empty()) {
    if (!disk.image.empty() || disk.format) std::abort();
    return 0;
  }
  if (!disk.format) std::abort();
  const int expected[] = {683, 768, 785, 802, 1366};
  if (std::find(std::begin(expected), std::end(expected), disk.Blocks()) == std::end(expected))
    std::abort();
  if (disk.image.size() != static_cast<std::size_t>(disk.Blocks()) * 257) std::abort();
  int bad = 0;
  for (int b = 0; b < disk.Blocks(); ++b) {
    uint8_t code =
        disk.image[static_cast<std::size_t>(disk.Blocks()) * 256 + static_cast<std::size_t>(b)];
    if (code == 0 || code > 11) std::abort();
    bad += code != 1;
  }
  if (bad != disk.badBlocks) std::abort();
  return 0;
}
