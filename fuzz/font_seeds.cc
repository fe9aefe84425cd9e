#include "fuzz/font_input.h"
#include "fuzz/fuzz.h"

namespace geos::fuzz {

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  using test::FontBuilder;
  return {
      ChainsOfFont(
          FontBuilder().Size(9, 6).Glyph(9, 'A', {".#.", "#.#", "###", "#.#"}).Size(12, 9)),
      ChainsOfFont(FontBuilder().Size(0, 0).Size(1, 0, 1).Size(126, 100, 1)),
      ChainsOfFont(FontBuilder().Size(3, 1, 2).Layout(3, 40, 300).BytesPerLine(3, 64)),
      ChainsOfFont(FontBuilder().Size(2, 1, 1).Width(2, '!', 85).IndexWord(2, 127, 60000)),
      ChainsOfFont(FontBuilder().Size(8, 6).Size(10, 7).HeaderByte(10, 3, 11)),
      ChainsOfFont(FontBuilder().Size(10, 7).Width(10, 'Q', 0)),
      ChainsOfFont(FontBuilder().RawChain(4, {4, 0, 0, 4, 8, 0, 200, 0})),
      // Mega fonts, sound and with a damaged record; the last byte odd: BDF.
      ChainsOfFont(FontBuilder().Mega(12, 9, 3).MegaGlyph('A', {"#.#", ".#."}).Size(7, 5, 1)),
      ChainsOfFont(FontBuilder().Mega(10, 8, 2).IndexWord(51, 'Z', 0)),
      ChainsOfFont(FontBuilder().Size(9, 6).Glyph(9, '[', {"##", "#"}).Size(10, 10, 1)),
      // Of a size that also draws the specimen picture: a plain size and a
      // mega font.
      ChainsOfFontWithSpecimen(
          FontBuilder().Size(9, 6).Glyph(9, 'A', {".#.", "#.#", "###", "#.#"}).Size(12, 9)),
      ChainsOfFontWithSpecimen(FontBuilder().Mega(12, 9, 3).MegaGlyph('A', {"#.#", ".#."})),
  };
}

}  // namespace geos::fuzz
