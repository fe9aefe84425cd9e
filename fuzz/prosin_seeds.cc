#include <string>

#include "fuzz/fuzz.h"
#include "fuzz/prosin_input.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::string lines;
  for (int i = 0; i < 120; ++i)
    lines += "\tlda #$00\t; a comment of line " + std::to_string(i) + "\n";
  return {
      ProsinInput(0, ""),
      ProsinInput(4, "one\r\ntwo\tthree\n\fpage two\f\n"),
      ProsinInput(6,
                  "Gr\xC3\xBC\xC3\x9F"
                  "e @[\\]{|}~ \xE2\x82\xAC \xF0\x9F\x98\x80\n"),
      ProsinInput(1, "caf\xE9 \x01\x02\xFF\n"),
      ProsinInput(0, "bad \xC3 utf-8\n"),
      ProsinInput(4, lines + std::string(3000, 'w') + "\n"),
      ProsinInput(0, std::string(70, '\f')),
      ProsinInput(8 | 4 | 0x70, "the header\tline\nbody " + std::string(400, 'w') + "\n\fnext\n"),
      ProsinInput(8, "widths of nothing\t" + std::string(700, 'w') + "\n"),
      ProsinInput(8 | 0xF0, std::string(300, 'W') + "\n" + lines),
  };
}

}  // namespace geos::fuzz
