#include "fuzz/cmd_input.h"

#include <algorithm>
#include <stdexcept>

#include "disk/cmd.h"

namespace geos::fuzz {
namespace {

constexpr std::size_t kBlock = kBlockSize;
constexpr std::size_t kRecord = 2 + kBlock;
constexpr uint8_t kErrorBytesBit = 4;
constexpr int kDnpTracksShift = 3;
constexpr int kDnpMaxTracks = 8;
constexpr CmdKind kKinds[] = {CmdKind::kD1M, CmdKind::kD2M, CmdKind::kD4M, CmdKind::kDnp};

uint8_t FirstByteOf(const CmdLayout& layout) {
  uint8_t kind = 0;
  while (kKinds[kind] != layout.kind) ++kind;
  uint8_t first = static_cast<uint8_t>(kind | (layout.errorBytes ? kErrorBytesBit : 0));
  if (layout.kind == CmdKind::kDnp) {
    const int tracks = layout.blocks / kNativeSectorsPerTrack;
    if (tracks < 1 || tracks > kDnpMaxTracks || layout.blocks % kNativeSectorsPerTrack != 0)
      throw std::logic_error("a DNP the description has no size for");
    first = static_cast<uint8_t>(first | (tracks - 1) << kDnpTracksShift);
  }
  return first;
}

}  // namespace

void CmdImageFromInput(std::span<const uint8_t> input, std::vector<uint8_t>& image) {
  const uint8_t first = input.empty() ? 0 : input[0];
  const CmdKind kind = kKinds[first & 3];
  std::size_t blocks = 0;
  for (const CmdContainer& c : kCmdContainers) {
    if (c.kind == kind) blocks = static_cast<std::size_t>(c.blocks);
  }
  const bool dnp = kind == CmdKind::kDnp;
  if (dnp) blocks = static_cast<std::size_t>(((first >> kDnpTracksShift) & 7) + 1) * 256;
  image.assign(blocks * kBlock, 0);
  if ((first & kErrorBytesBit) && !dnp) image.resize(image.size() + blocks, 1);
  if (dnp) {
    uint8_t* header = image.data() + kNativeHeader.sector * kBlock;
    header[kFormatMarkOffset] = static_cast<uint8_t>(kNativeHeader.formatMark);
    std::copy(kNativeHeader.dosType.begin(), kNativeHeader.dosType.end(),
              header + kNativeHeader.dosTypeOffset);
  } else {
    std::size_t system = (blocks / kFdTracks) * (kFdTracks - 1);
    image[(system + cmdsys::kTableBlock) * kBlock + cmdsys::kType] = 0xFF;
  }
  const std::size_t pieces = (image.size() + kBlock - 1) / kBlock;
  for (std::size_t at = 1; at + 2 <= input.size(); at += kRecord) {
    std::size_t offset = (input[at] | (input[at + 1] << 8)) % pieces * kBlock;
    std::size_t n = std::min({kBlock, input.size() - at - 2, image.size() - offset});
    std::copy_n(input.begin() + static_cast<std::ptrdiff_t>(at + 2), n,
                image.begin() + static_cast<std::ptrdiff_t>(offset));
  }
}

std::vector<uint8_t> DescribeCmdImage(const std::vector<uint8_t>& image) {
  std::optional<CmdLayout> layout = CmdLayoutOf(image);
  if (!layout) throw std::logic_error("not a CMD image");
  std::vector<uint8_t> out{FirstByteOf(*layout)};
  const std::size_t pieces = (image.size() + kBlock - 1) / kBlock;
  const std::size_t dataEnd = static_cast<std::size_t>(layout->blocks) * kBlock;
  for (std::size_t p = 0; p < pieces; ++p) {
    auto from = image.begin() + static_cast<std::ptrdiff_t>(p * kBlock);
    auto to = image.begin() + static_cast<std::ptrdiff_t>(std::min(image.size(), (p + 1) * kBlock));
    // The error bytes are 1 unless given.
    const uint8_t blank = p * kBlock >= dataEnd ? 1 : 0;
    if (std::all_of(from, to, [&](uint8_t v) { return v == blank; })) continue;
    out.push_back(static_cast<uint8_t>(p & 0xFF));
    out.push_back(static_cast<uint8_t>(p >> 8));
    out.insert(out.end(), from, to);
  }
  std::vector<uint8_t> back;
  CmdImageFromInput(out, back);
  if (back != image) throw std::logic_error("description does not give back the image");
  return out;
}

}  // namespace geos::fuzz
