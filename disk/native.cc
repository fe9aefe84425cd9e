#include "disk/native.h"

#include <array>
#include <bit>

#include "frame/run.h"
#include "frame/text.h"

namespace geos {
namespace {

constexpr uint8_t kMapTrack = 1;
constexpr uint8_t kFirstMapSector = 2;
constexpr int kMapStart = 32;  // of the first map block
constexpr int kTrackMapBytes = kNativeSectorsPerTrack / 8;

}  // namespace

bool IsSubdirectory(const DiskImage& image, const DirEntry& entry) {
  return image.Format().kind == DiskKind::kNative && entry[dir::kCbmType] != 0 &&
         (entry[dir::kCbmType] & kCbmTypeMask) == kSubdirectoryType;
}

std::optional<DiskHeader> ReadDirectoryHeader(const DiskImage& image, uint8_t track, uint8_t sector,
                                              std::string& fault) {
  std::array<uint8_t, kBlockSize> block{};
  if (std::optional<BlockError> error = image.ReadBlock(track, sector, block)) {
    fault = error->Text();
    return std::nullopt;
  }
  // A directory's header block carries the partition's format mark.
  if (block[kFormatMarkOffset] != static_cast<uint8_t>(kNativeHeader.formatMark)) {
    fault = "no directory header at " + FormatDecimal(track, 0) + " " + FormatDecimal(sector, 0);
    return std::nullopt;
  }
  return DiskHeaderOf(image.Format(), block);
}

int NativeBlocksFree(const DiskImage& image) {
  std::array<uint8_t, kBlockSize> block{};
  int heldSector = -1;
  int free = 0;
  const DiskFormat& format = image.Format();
  for (int t = 1; t <= LastTrackOf(format); ++t) {
    const int at = kMapStart + (t - 1) * kTrackMapBytes;
    const int sector = kFirstMapSector + at / kBlockSize;
    if (sector != heldSector) {
      if (std::optional<BlockError> error =
              image.ReadBlock(kMapTrack, static_cast<uint8_t>(sector), block))
        Fatal(error->Text());
      heldSector = sector;
    }
    const int sectors = SectorsOnTrack(format, static_cast<uint8_t>(t));
    for (int s = 0; s < sectors; ++s) {
      const uint8_t byte = block[static_cast<std::size_t>(at % kBlockSize + s / 8)];
      if (byte & (0x80u >> (s % 8))) ++free;
    }
  }
  return free;
}

}  // namespace geos
