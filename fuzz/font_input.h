// The fuzz input of the font target: any number of chains, each a chain
// number, a 16-bit length (low byte first) and that many bytes, or what is
// left when fewer follow. Turned into a converted GEOS font, so that the
// mutations land in the point-size chains rather than in the file layout.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/font_builder.h"

namespace geos::fuzz {

std::vector<uint8_t> FontFileFromChains(std::span<const uint8_t> input);
std::vector<uint8_t> ChainsOfFont(const test::FontBuilder& font);  // the inverse, for seeds

// Whether the target also draws the specimen picture for an input: one input
// in kSpecimenEvery, by a hash of all of its bytes, so that the inputs made
// from one that draws it (most mutations keep the size) seldom draw it too.
inline constexpr std::size_t kSpecimenEvery = 256;
bool DrawsSpecimen(std::span<const uint8_t> input);
// As ChainsOfFont, the last chain padded with zero bytes past its end until
// the input draws the specimen.
std::vector<uint8_t> ChainsOfFontWithSpecimen(const test::FontBuilder& font);

}  // namespace geos::fuzz
