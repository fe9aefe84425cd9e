// Where each sector of a 1541 or 1571 disk lies in an image file: the zone
// table and the one checked accessor that turns a track and sector into a
// block number. Every chain walk of the suite asks this table.
#pragma once

#include <array>
#include <cstdint>

namespace geos {

inline constexpr int kBlockSize = 256;
inline constexpr int32_t kNoBlock = -1;
inline constexpr int kTracksPerSide = 35;
inline constexpr int kLastTrack = 70;
inline constexpr int32_t kBlocks1541 = 683;
inline constexpr int32_t kBlocks1571 = 1366;

// Tracks of one side are laid out zone by zone, sector 0 first within each
// track; the outer zones hold more sectors.
struct TrackZone {
  uint8_t firstTrack;
  uint8_t lastTrack;
  uint8_t sectorsPerTrack;
  int16_t firstBlock;
};
inline constexpr std::array<TrackZone, 4> kTrackZones{{
    {1, 17, 21, 0},
    {18, 24, 19, 357},
    {25, 30, 18, 490},
    {31, 35, 17, 598},
}};

// The block of that sector, or kNoBlock. Tracks 36 to 70 exist only on the
// double-sided disk, where track t lies like track t - 35, one side further on.
constexpr int32_t BlockNumberOn(bool doubleSided, uint8_t track, uint8_t sector) {
  if (track == 0 || track > kLastTrack) return kNoBlock;
  int32_t base = 0;
  int t = track;
  if (t > kTracksPerSide) {
    if (!doubleSided) return kNoBlock;
    base = kBlocks1541;
    t -= kTracksPerSide;
  }
  for (const TrackZone& zone : kTrackZones) {
    if (t > zone.lastTrack) continue;
    if (sector >= zone.sectorsPerTrack) return kNoBlock;
    return base + zone.firstBlock + (t - zone.firstTrack) * zone.sectorsPerTrack + sector;
  }
  return kNoBlock;
}

}  // namespace geos
