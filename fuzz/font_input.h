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

// The target also draws the specimen picture for an input whose size is a
// multiple of this plus 1.
inline constexpr std::size_t kSpecimenEvery = 256;
// As ChainsOfFont, the last chain padded with zero bytes past its end to
// such a size.
std::vector<uint8_t> ChainsOfFontWithSpecimen(const test::FontBuilder& font);

}  // namespace geos::fuzz
