#include "disk/bam.h"

#include <algorithm>
#include <bit>

namespace geos {
namespace {

// 1541 and 1571 keep four bytes a track in the header block from offset 4:
// the count, then a three-byte bitmap. The 1571 keeps the counts of tracks
// 36-70 from offset 221 of the header and their bitmaps, three bytes a
// track, at the start of 53/0.
constexpr int k1541MapOffset = 4;
constexpr int k1541MapBytes = 4;
constexpr int k1571SecondCounts = 221;
constexpr uint8_t k1571MapTrack = 53;
constexpr uint8_t k1541SideTracks = 35;
// The 1581 keeps six bytes a track from offset 16 of 40/1 (tracks 1-40) and
// 40/2 (tracks 41-80): the count, then a five-byte bitmap.
constexpr int k1581MapOffset = 16;
constexpr int k1581MapBytes = 6;
constexpr uint8_t k1581TracksPerBlock = 40;

}  // namespace

uint8_t DirectoryTrack(const DiskFormat& format) { return format.header.track; }

bool IsSystemTrack(const DiskFormat& format, uint8_t track) {
  return track == DirectoryTrack(format) ||
         (format.kind == DiskKind::k1571 && track == k1571MapTrack);
}

BamView::BamView(const WritableImage& image) : image_(image) {
  maps_.resize(image.LastTrack() + 1u);
  for (uint8_t t = 1; t <= image.LastTrack(); ++t) maps_[t] = Locate(t);
}

TrackMap BamView::Locate(uint8_t track) const {
  const DiskFormat& f = image_.Format();
  if (f.kind == DiskKind::k1581) {
    int32_t block = image_.BlockOf(40, track <= k1581TracksPerBlock ? 1 : 2);
    int at = k1581MapOffset + k1581MapBytes * ((track - 1) % k1581TracksPerBlock);
    return {block, at, block, at + 1, k1581MapBytes - 1};
  }
  int32_t header = image_.BlockOf(18, 0);
  if (track <= k1541SideTracks) {
    int at = k1541MapOffset + k1541MapBytes * (track - 1);
    return {header, at, header, at + 1, k1541MapBytes - 1};
  }
  int second = track - k1541SideTracks - 1;
  return {header, k1571SecondCounts + second, image_.BlockOf(k1571MapTrack, 0), 3 * second, 3};
}

bool BamView::IsFree(int32_t block) const {
  TrackSector ts = image_.TrackSectorOf(block);
  TrackMap m = MapOf(ts.track);
  return (image_.Block(m.bitmapBlock)[m.bitmapOffset + ts.sector / 8] >> (ts.sector % 8)) & 1;
}

void Bam::SetUsed(int32_t block) {
  if (!IsFree(block)) return;
  TrackSector ts = image_.TrackSectorOf(block);
  TrackMap m = MapOf(ts.track);
  writable_.Block(m.bitmapBlock)[m.bitmapOffset + ts.sector / 8] &= static_cast<uint8_t>(~(1u << (ts.sector % 8)));
  uint8_t& count = writable_.Block(m.countBlock)[m.countOffset];
  if (count > 0) --count;
}

void Bam::SetFree(int32_t block) {
  if (IsFree(block)) return;
  TrackSector ts = image_.TrackSectorOf(block);
  TrackMap m = MapOf(ts.track);
  writable_.Block(m.bitmapBlock)[m.bitmapOffset + ts.sector / 8] |= static_cast<uint8_t>(1u << (ts.sector % 8));
  uint8_t& count = writable_.Block(m.countBlock)[m.countOffset];
  if (count < 255) ++count;
}

int BamView::StoredCount(uint8_t track) const {
  TrackMap m = MapOf(track);
  return image_.Block(m.countBlock)[m.countOffset];
}

int BamView::BitmapCount(uint8_t track) const {
  TrackMap m = MapOf(track);
  auto bitmap = image_.Block(m.bitmapBlock).subspan(static_cast<std::size_t>(m.bitmapOffset),
                                                    static_cast<std::size_t>(m.bitmapBytes));
  int sectors = image_.SectorsOn(track);
  int count = 0;
  for (int k = 0; k < m.bitmapBytes; ++k) {
    int bits = std::clamp(sectors - 8 * k, 0, 8);
    count += std::popcount(static_cast<unsigned>(bitmap[k] & ((1u << bits) - 1)));
  }
  return count;
}

void Bam::SetStoredCount(uint8_t track, int count) {
  TrackMap m = MapOf(track);
  writable_.Block(m.countBlock)[m.countOffset] = static_cast<uint8_t>(count);
}

void Bam::Recount() {
  for (uint8_t t = 1; t <= image_.LastTrack(); ++t) SetStoredCount(t, BitmapCount(t));
}

int BamView::BlocksFree() const {
  int free = 0;
  for (uint8_t t = 1; t <= image_.LastTrack(); ++t) {
    if (!IsSystemTrack(image_.Format(), t)) free += BitmapCount(t);
  }
  return free;
}

}  // namespace geos
