#include "disk/allocation.h"

#include "disk/bam.h"

namespace geos {
namespace {

// The order a 1541 or 1571 drive fills its directory track: every third
// sector, so that the next block comes round while the last is read.
constexpr uint8_t k1541DirectoryOrder[] = {1,  4,  7,  10, 13, 16, 2,  5,  8,
                                           11, 14, 17, 3,  6,  9,  12, 15, 18};
// The 1581 keeps its directory in 40/3 to 40/39, in order.
constexpr uint8_t k1581FirstDirectory = 3;

// The tracks a file may use, nearest the directory track first (the lower
// one first at equal distance); a 1571 fills its first side before the
// second, which it orders the same way around track 53.
std::vector<uint8_t> TrackOrder(const WritableImage& image) {
  const DiskFormat& f = image.Format();
  std::vector<uint8_t> order;
  auto around = [&](int centre, int first, int last) {
    for (int d = 1; d <= last - first; ++d) {
      for (int t : {centre - d, centre + d}) {
        if (t >= first && t <= last && !IsSystemTrack(f, static_cast<uint8_t>(t))) {
          order.push_back(static_cast<uint8_t>(t));
        }
      }
    }
  };
  int dir = DirectoryTrack(f);
  if (f.kind == DiskKind::k1571) {
    around(dir, 1, k1541SideTracks);
    around(dir + k1541SideTracks, k1541SideTracks + 1, image.LastTrack());
  } else {
    around(dir, 1, image.LastTrack());
  }
  return order;
}

}  // namespace

int InterleaveFor(const DiskFormat& format, bool geosFile) {
  if (format.kind == DiskKind::k1581) return 1;
  return geosFile ? 8 : 10;
}

std::optional<std::vector<int32_t>> PlanFileBlocks(const WritableImage& image,
                                                   const FreeSet& available, int count,
                                                   int interleave) {
  FreeSet left = available;
  std::vector<int32_t> blocks;
  blocks.reserve(static_cast<std::size_t>(count));
  int sector = 0;  // where the search on a track begins
  for (uint8_t track : TrackOrder(image)) {
    int sectors = image.SectorsOn(track);
    // A track's sectors are consecutive blocks.
    const int32_t first = image.BlockOf(track, 0);
    for (;;) {
      if (static_cast<int>(blocks.size()) == count) return blocks;
      int found = -1;  // the sector
      for (int i = 0; i < sectors && found < 0; ++i) {
        int s = (sector + i) % sectors;
        if (left[static_cast<std::size_t>(first + s)]) found = s;
      }
      if (found < 0) break;
      left[static_cast<std::size_t>(first + found)] = false;
      blocks.push_back(first + found);
      sector = (found + interleave) % sectors;
    }
  }
  if (static_cast<int>(blocks.size()) == count) return blocks;
  return std::nullopt;
}

std::optional<int32_t> PlanDirectoryBlock(const WritableImage& image, const FreeSet& available) {
  uint8_t dir = DirectoryTrack(image.Format());
  auto take = [&](uint8_t sector) -> std::optional<int32_t> {
    int32_t b = image.BlockOf(dir, sector);
    if (b != kNoBlock && available[static_cast<std::size_t>(b)]) return b;
    return std::nullopt;
  };
  if (image.Format().kind == DiskKind::k1581) {
    for (int s = k1581FirstDirectory; s < image.SectorsOn(dir); ++s) {
      if (auto b = take(static_cast<uint8_t>(s))) return b;
    }
    return std::nullopt;
  }
  for (uint8_t s : k1541DirectoryOrder) {
    if (auto b = take(s)) return b;
  }
  return std::nullopt;
}

std::optional<int32_t> PlanBorderBlock(const WritableImage& image, const FreeSet& available) {
  const DiskFormat& f = image.Format();
  int dir = DirectoryTrack(f);
  auto search = [&](int first, int last) -> std::optional<int32_t> {
    for (int t = first; t <= last; ++t) {
      if (IsSystemTrack(f, static_cast<uint8_t>(t))) continue;
      for (int s = 0; s < image.SectorsOn(static_cast<uint8_t>(t)); ++s) {
        int32_t b = image.BlockOf(static_cast<uint8_t>(t), static_cast<uint8_t>(s));
        if (available[static_cast<std::size_t>(b)]) return b;
      }
    }
    return std::nullopt;
  };
  if (auto b = search(dir + 1, image.LastTrack())) return b;
  return search(1, dir - 1);
}

}  // namespace geos
