#include "fuzz/disk_input.h"

#include <algorithm>
#include <stdexcept>

#include "disk/geometry.h"

namespace geos::fuzz {
namespace {

constexpr std::size_t kBlock = kBlockSize;
constexpr std::size_t kRecord = 2 + kBlock;
constexpr uint8_t kErrorBytesBit = 4;

// The kinds in the order the first byte numbers them.
constexpr DiskKind kKinds[] = {DiskKind::k1541, DiskKind::k1571, DiskKind::k1581,
                               DiskKind::k1541Forty};

// Inverse of the lookup by bits 0-1; a kind that is not in the table comes out as 0.
uint8_t KindNumber(DiskKind kind) {
  for (uint8_t i = 0; i < 4; ++i) {
    if (kKinds[i] == kind) return i;
  }
  return 0;
}

}  // namespace

std::vector<uint8_t> DiskImageFromInput(std::span<const uint8_t> input) {
  std::vector<uint8_t> image;
  DiskImageFromInput(input, image);
  return image;
}

void DiskImageFromInput(std::span<const uint8_t> input, std::vector<uint8_t>& image) {
  if (LayoutForSize(static_cast<int64_t>(input.size()))) {
    image.assign(input.begin(), input.end());
    return;
  }
  uint8_t first = input.empty() ? 0 : input[0];
  const DiskFormat& format = FormatOf(kKinds[first & 3]);
  std::size_t blocks = static_cast<std::size_t>(format.blocks);
  image.assign(blocks * kBlock, 0);
  if (first & kErrorBytesBit) image.resize(image.size() + blocks, 1);
  const HeaderLayout& h = format.header;
  uint8_t* header =
      image.data() + static_cast<std::size_t>(BlockNumberOn(format, h.track, h.sector)) * kBlock;
  header[0] = h.track;
  header[1] = h.track == 40 ? 3 : 1;
  header[kFormatMarkOffset] = static_cast<uint8_t>(h.formatMark);
  std::copy(h.dosType.begin(), h.dosType.end(), header + h.dosTypeOffset);
  std::size_t pieces = (image.size() + kBlock - 1) / kBlock;
  for (std::size_t at = 1; at + 2 <= input.size(); at += kRecord) {
    std::size_t offset = (input[at] | (input[at + 1] << 8)) % pieces * kBlock;
    std::size_t n = std::min({kBlock, input.size() - at - 2, image.size() - offset});
    std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(at + 2), n,
                image.begin() + static_cast<std::ptrdiff_t>(offset));
  }
}

std::vector<uint8_t> DescribeDiskImage(const std::vector<uint8_t>& image) {
  std::optional<ImageLayout> layout = LayoutForSize(static_cast<int64_t>(image.size()));
  if (!layout) throw std::logic_error("not an image's size");
  std::vector<uint8_t> out{static_cast<uint8_t>(KindNumber(layout->format->kind) |
                                                (layout->errorBytes ? kErrorBytesBit : 0))};
  std::size_t pieces = (image.size() + kBlock - 1) / kBlock;
  for (std::size_t p = 0; p < pieces; ++p) {
    auto from = image.begin() + static_cast<std::ptrdiff_t>(p * kBlock);
    auto to = image.begin() + static_cast<std::ptrdiff_t>(std::min(image.size(), (p + 1) * kBlock));
    // The error bytes are 1 unless given.
    uint8_t blank = p * kBlock >= static_cast<std::size_t>(layout->format->blocks) * kBlock ? 1 : 0;
    if (std::all_of(from, to, [&](uint8_t v) { return v == blank; })) continue;
    out.push_back(static_cast<uint8_t>(p & 0xFF));
    out.push_back(static_cast<uint8_t>(p >> 8));
    out.insert(out.end(), from, to);
  }
  // A seed that missed its image would quietly test less.
  if (DiskImageFromInput(out) != image)
    throw std::logic_error("description does not give back the image");
  return out;
}

}  // namespace geos::fuzz
