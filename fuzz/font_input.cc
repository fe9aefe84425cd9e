/*
 * Converts between fuzz input and a GEOS font file. Input is a row of records: chain number,
 * two-byte little-endian length, data. ChainsOfFont writes what FontFileFromChains reads.
 */
#include "fuzz/font_input.h"

#include <algorithm>

namespace geos::fuzz {
namespace {

constexpr int kChains = 127;
constexpr std::size_t kLongestChain = 255 * 254;  // the widest a block count allows

}  // namespace

std::vector<uint8_t> FontFileFromChains(std::span<const uint8_t> input) {
  test::CvtBuilder cvt;
  cvt.GeosType(kGeosTypeFont).Name("Fuzz").Info(info::kFontId, {0x2A, 0x01});
  std::size_t at = 0;
  while (at < input.size()) {
    // Any byte gives a chain from 0 to 126; 130, for example, becomes 3.
    int chain = input[at] % kChains;
    std::size_t length = 0;
    if (at + 2 < input.size()) length = input[at + 1] | (input[at + 2] << 8);
    // A tail of one or two bytes gives an empty chain and ends the loop.
    at = std::min(at + 3, input.size());
    // Lengths reach 65535, so they are held to the data left and to 64770.
    length = std::min({length, input.size() - at, kLongestChain});
    cvt.Chain(chain, test::Bytes(input.begin() + static_cast<long>(at),
                                 input.begin() + static_cast<long>(at + length)));
    at += length;
  }
  return cvt.Build();
}

std::vector<uint8_t> ChainsOfFont(const test::FontBuilder& font) {
  std::vector<uint8_t> out;
  for (int n : font.Chains()) {
    test::Bytes chain = font.SizeChain(n);
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(chain.size() & 0xFF));
    out.push_back(static_cast<uint8_t>(chain.size() >> 8));
    out.insert(out.end(), chain.begin(), chain.end());
  }
  return out;
}

}  // namespace geos::fuzz
