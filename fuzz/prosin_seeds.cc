#include <algorithm>
#include <string>

#include "fuzz/fuzz.h"

namespace geos::fuzz {
namespace {

std::vector<uint8_t> Seed(uint8_t mode, const std::string& text) {
  std::vector<uint8_t> input(1 + text.size());
  input[0] = mode;
  std::copy(text.begin(), text.end(), input.begin() + 1);
  return input;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::string lines;
  for (int i = 0; i < 120; ++i)
    lines += "\tlda #$00\t; a comment of line " + std::to_string(i) + "\n";
  return {
      Seed(0, ""),
      Seed(4, "one\r\ntwo\tthree\n\fpage two\f\n"),
      Seed(6,
           "Gr\xC3\xBC\xC3\x9F"
           "e @[\\]{|}~ \xE2\x82\xAC \xF0\x9F\x98\x80\n"),
      Seed(1, "caf\xE9 \x01\x02\xFF\n"),
      Seed(0, "bad \xC3 utf-8\n"),
      Seed(4, lines + std::string(3000, 'w') + "\n"),
      Seed(0, std::string(70, '\f')),
      Seed(8 | 4 | 0x70, "the header\tline\nbody " + std::string(400, 'w') + "\n\fnext\n"),
      Seed(8, "widths of nothing\t" + std::string(700, 'w') + "\n"),
      Seed(8 | 0xF0, std::string(300, 'W') + "\n" + lines),
  };
}

}  // namespace geos::fuzz
