#include "fuzz/disk_input.h"

#include <algorithm>

namespace geos::fuzz {
namespace {

constexpr std::size_t kBlock = 256;
constexpr std::size_t kBlocks1541 = 683;
constexpr std::size_t kBlocks1571 = 1366;
constexpr std::size_t kHeaderBlock = 357;
constexpr std::size_t kRecord = 2 + kBlock;

bool ImageSized(std::size_t size) {
  return (size >= kBlocks1541 * kBlock && size < (kBlocks1541 + 1) * kBlock) ||
         (size >= kBlocks1571 * kBlock && size < (kBlocks1571 + 1) * kBlock);
}

}  // namespace

std::vector<uint8_t> DiskImageFromInput(std::span<const uint8_t> input) {
  if (ImageSized(input.size())) return {input.begin(), input.end()};
  bool doubleSided = !input.empty() && (input[0] & 1);
  std::size_t blocks = doubleSided ? kBlocks1571 : kBlocks1541;
  std::vector<uint8_t> image(blocks * kBlock, 0);
  uint8_t* header = image.data() + kHeaderBlock * kBlock;
  header[0] = 18;
  header[1] = 1;
  header[2] = 'A';
  header[165] = '2';
  header[166] = 'A';
  for (std::size_t at = 1; at + 2 <= input.size(); at += kRecord) {
    std::size_t block = (input[at] | (input[at + 1] << 8)) % blocks;
    std::size_t n = std::min(kBlock, input.size() - at - 2);
    std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(at + 2), n, image.begin() + static_cast<std::ptrdiff_t>(block * kBlock));
  }
  return image;
}

std::vector<uint8_t> DescribeDiskImage(const std::vector<uint8_t>& image) {
  std::size_t blocks = image.size() / kBlock;
  std::vector<uint8_t> out{static_cast<uint8_t>(blocks == kBlocks1571 ? 1 : 0)};
  for (std::size_t b = 0; b < blocks; ++b) {
    auto from = image.begin() + static_cast<std::ptrdiff_t>(b * kBlock);
    if (std::all_of(from, from + kBlock, [](uint8_t v) { return v == 0; })) continue;
    out.push_back(static_cast<uint8_t>(b & 0xFF));
    out.push_back(static_cast<uint8_t>(b >> 8));
    out.insert(out.end(), from, from + kBlock);
  }
  return out;
}

}  // namespace geos::fuzz
