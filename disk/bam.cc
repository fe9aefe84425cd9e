#include "disk/bam.h"

#include <algorithm>
#include <array>
#include <bit>

#include "frame/failure.h"

namespace geos {
namespace {

// A run of tracks whose maps lie in the same blocks, one after the other:
// track firstTrack + i has its count at countOffset + i * countStride and
// its bitmap at bitmapOffset + i * bitmapStride.
struct MapRun {
  uint8_t firstTrack, lastTrack;
  TrackSector countBlock;
  int countOffset, countStride;
  TrackSector bitmapBlock;
  int bitmapOffset, bitmapStride, bitmapBytes;
};

// 1541 and the first side of a 1571: four bytes a track in the header
// block from offset 4, the count, then a three-byte bitmap. A 1541 of 40
// (41, 42) tracks has this map of its first 35 tracks only.
constexpr MapRun k1541Map{1, k1541SideTracks, {18, 0}, 4, 4, {18, 0}, 5, 4, 3};
constexpr std::array<MapRun, 1> k1541Runs{{k1541Map}};
// The 1571 keeps the counts of tracks 36-70 from offset 221 of the header
// and their bitmaps, three bytes a track, at the start of 53/0.
constexpr std::array<MapRun, 2> k1571Runs{{
    k1541Map,
    {k1541SideTracks + 1, 2 * k1541SideTracks, {18, 0}, 221, 1, {k1571MapTrack, 0}, 0, 3, 3},
}};
// The 1581 keeps six bytes a track from offset 16 of 40/1 (tracks 1-40) and
// 40/2 (tracks 41-80): the count, then a five-byte bitmap.
constexpr std::array<MapRun, 2> k1581Runs{{
    {1, 40, {40, 1}, 16, 6, {40, 1}, 17, 6, 5},
    {41, 80, {40, 2}, 16, 6, {40, 2}, 17, 6, 5},
}};

std::span<const MapRun> RunsOf(const DiskFormat& format) {
  switch (format.kind) {
    case DiskKind::k1541:
    case DiskKind::k1541Forty:
    case DiskKind::k1541FortyOne:
    case DiskKind::k1541FortyTwo:
      return k1541Runs;
    case DiskKind::k1571:
      return k1571Runs;
    case DiskKind::k1581:
    case DiskKind::k1581EightyOne:  // track 81 has no place in the map
      return k1581Runs;
    case DiskKind::kNative:  // a map of its own (disk/native.h)
      return {};
  }
  return {};
}

uint8_t SectorBit(uint8_t sector) { return static_cast<uint8_t>(1u << (sector % 8)); }
std::size_t SectorByte(const TrackMap& map, uint8_t sector) {
  return static_cast<std::size_t>(map.bitmapOffset + sector / 8);
}

}  // namespace

std::optional<TrackMap> TrackMapOf(const DiskFormat& format, uint8_t track) {
  for (const MapRun& run : RunsOf(format)) {
    if (track < run.firstTrack || track > run.lastTrack) continue;
    int i = track - run.firstTrack;
    return TrackMap{run.countBlock, run.countOffset + i * run.countStride, run.bitmapBlock,
                    run.bitmapOffset + i * run.bitmapStride, run.bitmapBytes};
  }
  return std::nullopt;
}

std::vector<TrackSector> MapBlocksOf(const DiskFormat& format) {
  std::vector<TrackSector> blocks;
  for (const MapRun& run : RunsOf(format)) {
    for (TrackSector ts : {run.countBlock, run.bitmapBlock}) {
      bool known = std::any_of(blocks.begin(), blocks.end(), [&](TrackSector b) {
        return b.track == ts.track && b.sector == ts.sector;
      });
      if (!known) blocks.push_back(ts);
    }
  }
  return blocks;
}

int StoredFree(std::span<const uint8_t, kBlockSize> countBlock, const TrackMap& map) {
  return countBlock[static_cast<std::size_t>(map.countOffset)];
}

int BitmapFree(std::span<const uint8_t, kBlockSize> bitmapBlock, const TrackMap& map, int sectors) {
  int count = 0;
  for (int k = 0; k < map.bitmapBytes; ++k) {
    int bits = std::clamp(sectors - 8 * k, 0, 8);
    count += std::popcount(static_cast<unsigned>(
        bitmapBlock[static_cast<std::size_t>(map.bitmapOffset + k)] & ((1u << bits) - 1)));
  }
  return count;
}

bool BitmapMarksFree(std::span<const uint8_t, kBlockSize> bitmapBlock, const TrackMap& map,
                     uint8_t sector) {
  return (bitmapBlock[SectorByte(map, sector)] & SectorBit(sector)) != 0;
}

int DriveBlocksFree(const DiskFormat& format, const MapBlockReader& blockAt) {
  int free = 0;
  for (uint8_t t = 1; t <= LastTrackOf(format); ++t) {
    std::optional<TrackMap> map = TrackMapOf(format, t);
    if (!map || IsSystemTrack(format, t)) continue;
    free += BitmapFree(blockAt(map->bitmapBlock), *map, SectorsOnTrack(format, t));
  }
  return free;
}

uint8_t DirectoryTrack(const DiskFormat& format) { return format.header.track; }

bool IsSystemTrack(const DiskFormat& format, uint8_t track) {
  return track == DirectoryTrack(format) ||
         (format.kind == DiskKind::k1571 && track == k1571MapTrack);
}

BamView::BamView(const WritableImage& image) : image_(image) {
  maps_.resize(image.LastTrack() + 1u);
  for (uint8_t t = 1; t <= image.LastTrack(); ++t) {
    std::optional<TrackMap> map = TrackMapOf(image.Format(), t);
    if (map) maps_[t] = {*map, image.BlockOf(map->countBlock), image.BlockOf(map->bitmapBlock)};
  }
}

// A track outside the map has no blocks: asking for them is the caller's
// fault, which Block reports.
const BamView::PlacedMap& BamView::Placed(uint8_t track) const {
  if (track >= maps_.size()) RaiseInternal(kRangeFault, kUnitTool, 0);
  return maps_[track];
}

bool BamView::IsFree(int32_t block) const {
  TrackSector ts = image_.TrackSectorOf(block);
  const PlacedMap& p = Placed(ts.track);
  return BitmapMarksFree(image_.Block(p.bitmapBlock), p.map, ts.sector);
}

uint64_t BamView::FreeSectors(uint8_t track) const {
  const PlacedMap& p = Placed(track);
  auto bitmap = image_.Block(p.bitmapBlock);
  // Byte k of the bitmap holds sectors 8k to 8k + 7, its bit n sector 8k + n.
  uint64_t bits = 0;
  for (int k = p.map.bitmapBytes; k-- > 0;)
    bits = bits << 8 | bitmap[static_cast<std::size_t>(p.map.bitmapOffset + k)];
  int sectors = image_.SectorsOn(track);
  return sectors >= 64 ? bits : bits & ((uint64_t{1} << sectors) - 1);
}

int BamView::StoredCount(uint8_t track) const {
  const PlacedMap& p = Placed(track);
  return StoredFree(image_.Block(p.countBlock), p.map);
}

int BamView::BitmapCount(uint8_t track) const {
  const PlacedMap& p = Placed(track);
  return BitmapFree(image_.Block(p.bitmapBlock), p.map, image_.SectorsOn(track));
}

int BamView::BlocksFree() const {
  return DriveBlocksFree(image_.Format(),
                         [this](TrackSector ts) { return image_.Block(image_.BlockOf(ts)); });
}

void Bam::SetUsed(int32_t block) {
  if (!IsFree(block)) return;
  TrackSector ts = image_.TrackSectorOf(block);
  const PlacedMap& p = Placed(ts.track);
  writable_.Block(p.bitmapBlock)[SectorByte(p.map, ts.sector)] &=
      static_cast<uint8_t>(~SectorBit(ts.sector));
  uint8_t& count = writable_.Block(p.countBlock)[static_cast<std::size_t>(p.map.countOffset)];
  if (count > 0) --count;
}

void Bam::SetFree(int32_t block) {
  if (IsFree(block)) return;
  TrackSector ts = image_.TrackSectorOf(block);
  const PlacedMap& p = Placed(ts.track);
  writable_.Block(p.bitmapBlock)[SectorByte(p.map, ts.sector)] |= SectorBit(ts.sector);
  uint8_t& count = writable_.Block(p.countBlock)[static_cast<std::size_t>(p.map.countOffset)];
  if (count < 255) ++count;
}

void Bam::SetStoredCount(uint8_t track, int count) {
  const PlacedMap& p = Placed(track);
  writable_.Block(p.countBlock)[static_cast<std::size_t>(p.map.countOffset)] =
      static_cast<uint8_t>(count);
}

void Bam::Recount() {
  for (uint8_t t = 1; t <= image_.LastTrack(); ++t) SetStoredCount(t, BitmapCount(t));
}

}  // namespace geos
