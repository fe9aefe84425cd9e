#include "disk/free_blocks.h"

#include <array>
#include <cstdint>

#include "disk/bam.h"
#include "disk/native.h"
#include "frame/run.h"

namespace geos {

int DiskBlocksFree(const DiskImage& image) {
  if (image.Format().kind == DiskKind::kNative) return NativeBlocksFree(image);
  // The map of a whole side lies in one or two blocks: each is read once.
  std::array<uint8_t, kBlockSize> block{};
  std::optional<TrackSector> held;
  return DriveBlocksFree(
      image.Format(), [&](TrackSector ts) -> std::span<const uint8_t, kBlockSize> {
        if (!held || held->track != ts.track || held->sector != ts.sector) {
          if (std::optional<BlockError> error = image.ReadBlock(ts.track, ts.sector, block))
            Fatal(error->Text());
          held = ts;
        }
        return block;
      });
}

}  // namespace geos
