#include <string>

#include "fuzz/fuzz.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  std::string p6 = "P6\n# a comment\n16 8 255\n";
  for (int i = 0; i < 16 * 8; ++i) p6 += {char(i), char(i * 3), char(255 - i)};
  std::string p5 = "P5 4 2 65535\n" + std::string(16, '\x80');
  std::string p4 = "P4 9 2\n\xAA\x80\x55\x00";
  return {text("P1\n3 2\n1 0 1\n010"),
          text("P2 2 2 15 0 5 10 15"),
          text("P3 1 1 255 1 2 3"),
          text(p4),
          text(p5),
          text(p6),
          text("P2 1 1 0 0"),
          text("P6 0 1 255\n"),
          text("P3 2 2 9 1")};
}

}  // namespace geos::fuzz
