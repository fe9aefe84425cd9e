/*
 * Builds gzip inputs from single members, several joined, and one followed by 40 zero bytes; the
 * last unpacks to 2 MiB, twice the target's limit.
 */
#include "fuzz/fuzz.h"
#include "tests/support/disk_builder.h"
#include "tests/support/gzip_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using namespace test;
  Bytes small = GzipMember(BytesOf("GEOS"));
  return {
      GzipMember(CvtBuilder().Seq().Chain(0, Pattern(700)).Build()),
      GzipMember(DiskBuilder().Build(), 9),
      Joined({small, GzipMember(Pattern(300), 0), small}),
      Joined({small, Bytes(40, 0)}),
      GzipMember(Bytes(std::size_t{2} << 20, 0), 9),  // more than the bound
  };
}

}  // namespace geos::fuzz
