#include "disk/writable_image.h"

#include <algorithm>

#include "disk/image.h"
#include "frame/failure.h"

namespace geos {

WritableImage::WritableImage(const DiskFormat& format, std::vector<uint8_t> bytes, bool errorBytes)
    : format_(&format), bytes_(std::move(bytes)), errorBytes_(errorBytes) {
  // 683 blocks of 256 bytes need 174848 bytes, or 175531 with one error byte per block. Extra
  // bytes are accepted. The check reads bytes_, as the parameter has already been moved from.
  std::size_t need = static_cast<std::size_t>(format.blocks) * (kBlockSize + (errorBytes ? 1 : 0));
  if (bytes_.size() < need) RaiseInternal(kRangeFault, kUnitTool, 0);
  places_.resize(static_cast<std::size_t>(format.blocks));
  for (const TrackZone& z : format.zones) {
    for (int t = z.firstTrack; t <= z.lastTrack; ++t) {
      for (int s = 0; s < z.sectorsPerTrack; ++s) {
        // Blocks are numbered track by track within a zone. If a zone starts at track 18 and block
        // 357 with 19 sectors per track, track 19 sector 2 is 357 + 19 + 2 = 378.
        int32_t b = z.firstBlock + (t - z.firstTrack) * z.sectorsPerTrack + s;
        places_[static_cast<std::size_t>(b)] = {static_cast<uint8_t>(t), static_cast<uint8_t>(s)};
      }
    }
  }
}

int32_t WritableImage::BlockOf(uint8_t track, uint8_t sector) const {
  return BlockNumberOn(*format_, track, sector);
}

uint8_t WritableImage::SectorsOn(uint8_t track) const { return SectorsOnTrack(*format_, track); }

uint8_t WritableImage::LastTrack() const { return LastTrackOf(*format_); }

std::optional<WritableImage> TakeImage(const std::string& name, std::vector<uint8_t> bytes,
                                       std::string& fault) {
  std::optional<DiskImage> checked = DiskImage::FromView(name, bytes, false, fault);
  if (!checked) return std::nullopt;
  const DiskFormat& format = checked->Format();
  bool errorBytes = checked->HasErrorBytes();
  checked.reset();
  return WritableImage(format, std::move(bytes), errorBytes);
}

}  // namespace geos
