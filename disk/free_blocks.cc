#include "disk/free_blocks.h"

#include <array>
#include <cstdint>

#include "disk/bam.h"
#include "disk/image.h"
#include "frame/run.h"

namespace geos {
namespace {

// Where a run of tracks keeps its maps in one block: each track's bitmap
// (bit n of byte k for sector 8k + n, 1 = free) at firstOffset + stride
// per track. The map's free count before each bitmap is left aside: some
// writers leave the counts of a 1571's second side at 0, and the bits are
// what a drive allocates by.
struct MapRun {
  uint8_t firstTrack, lastTrack;
  uint8_t mapTrack, mapSector;
  int firstOffset, stride;
};

// 1541 and the first side of a 1571: a count and three bitmap bytes a
// track in the header block. A 40-track 1541 counts only the 35 tracks its
// drive's DOS knows.
constexpr MapRun k1541Map{1, 35, 18, 0, 5, 4};
// The second side of a 1571: three bitmap bytes a track in 53/0.
constexpr MapRun k1571SecondSide{36, 70, 53, 0, 0, 3};
// 1581: a count and five bitmap bytes a track in the two blocks after the header.
constexpr MapRun k1581Low{1, 40, 40, 1, 17, 6};
constexpr MapRun k1581High{41, 80, 40, 2, 17, 6};

constexpr int kMaxSectors = 40;

int SectorsOn(uint8_t track) {
  int sectors = 0;
  while (sectors < kMaxSectors && BlockNumber(track, static_cast<uint8_t>(sectors)) != kNoBlock) ++sectors;
  return sectors;
}

// The drive leaves out its directory track, and the 1571 the track of its
// second side's map as well.
int FreeIn(const MapRun& run) {
  std::array<uint8_t, kBlockSize> block;
  ReadBlock(run.mapTrack, run.mapSector, block);
  FatalIfError();
  int free = 0;
  for (int t = run.firstTrack; t <= run.lastTrack; ++t) {
    if (IsSystemTrack(CurrentDiskFormat(), static_cast<uint8_t>(t))) continue;
    const int at = run.firstOffset + (t - run.firstTrack) * run.stride;
    const int sectors = SectorsOn(static_cast<uint8_t>(t));
    for (int s = 0; s < sectors; ++s) {
      if (block[static_cast<std::size_t>(at + s / 8)] & (1u << (s % 8))) ++free;
    }
  }
  return free;
}

}  // namespace

int DiskBlocksFree() {
  switch (CurrentDiskFormat().kind) {
    case DiskKind::k1541:
    case DiskKind::k1541Forty:
      return FreeIn(k1541Map);
    case DiskKind::k1571:
      return FreeIn(k1541Map) + FreeIn(k1571SecondSide);
    case DiskKind::k1581:
      return FreeIn(k1581Low) + FreeIn(k1581High);
  }
  return 0;
}

}  // namespace geos
