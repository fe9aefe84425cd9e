#include <algorithm>
#include <string>

#include "fuzz/disk_input.h"
#include "fuzz/fuzz.h"
#include "tests/support/disk_builder.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  test::DiskBuilder disk;
  disk.Geos();
  disk.AddPlain("CHAIN", 0x81, test::Pattern(800));
  disk.SetLink({18, 1}, {18, 1});
  auto seed = [](const std::string& script, const std::vector<uint8_t>& image) {
    std::vector<uint8_t> s(1 + script.size() + image.size());
    s[0] = static_cast<uint8_t>(script.size());
    std::copy(script.begin(), script.end(), s.begin() + 1);
    std::copy(image.begin(), image.end(),
              s.begin() + 1 + static_cast<std::ptrdiff_t>(script.size()));
    return s;
  };
  std::vector<uint8_t> described = DescribeDiskImage(disk.Build());
  std::vector<uint8_t> big = DescribeDiskImage(test::DiskBuilder(true).Build());
  test::DiskBuilder d81(test::Drive::k1581);
  d81.AddPlain("CHAIN", 0x81, test::Pattern(800));
  d81.ErrorByte({1, 1}, 7);
  std::vector<uint8_t> wide = DescribeDiskImage(d81.Build());
  test::DiskBuilder forty(test::Drive::k1541Forty);
  forty.ErrorBytes().ErrorByte({18, 1}, 3);
  std::vector<uint8_t> far = DescribeDiskImage(forty.Build());
  return {
      seed("0\n0\n0\n1 0\n0\n0\n0\n-1\n", described),
      seed("17 20\n18\n19\n36 0\n274 1\nx\n99999 1\n 0 junk\n", described),
      seed("36 0\n70 16\n0\n", big),
      seed("0\n0\n0\n0\n1 1\n80 39\n81 0\n1 40\n", wide),
      seed("0\n0\n40 16\n41 0\n36 17\n", far),
      seed("", described),
  };
}

}  // namespace geos::fuzz
