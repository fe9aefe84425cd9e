#include "fuzz/font_input.h"

#include <algorithm>
#include <functional>
#include <string_view>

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

bool DrawsSpecimen(std::span<const uint8_t> input) {
  const std::string_view bytes(reinterpret_cast<const char*>(input.data()), input.size());
  return std::hash<std::string_view>{}(bytes) % kSpecimenEvery == 1;
}

std::vector<uint8_t> ChainsOfFontWithSpecimen(const test::FontBuilder& font) {
  std::vector<uint8_t> out = ChainsOfFont(font);
  std::size_t last = 0;  // where the last chain's number and length are
  for (std::size_t at = 0; at + 3 <= out.size(); at += 3 + (out[at + 1] | (out[at + 2] << 8)))
    last = at;
  while (!DrawsSpecimen(out)) {
    const std::size_t length = (out[last + 1] | (out[last + 2] << 8)) + 1;
    out[last + 1] = static_cast<uint8_t>(length & 0xFF);
    out[last + 2] = static_cast<uint8_t>(length >> 8);
    out.push_back(0);
  }
  return out;
}

}  // namespace geos::fuzz
