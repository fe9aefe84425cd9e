// The block availability map (BAM): where each kind keeps the free count
// and the bitmap of a track, reading them (for an image being written and
// for the open image alike) and changing them, and the free blocks a drive
// shows. Which block belongs to which file is survey.h's; choosing blocks
// is allocation.h's.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "disk/geometry.h"
#include "disk/writable_image.h"

namespace geos {

// The track of a 1571's second-side map; the drive uses the whole track.
inline constexpr uint8_t k1571MapTrack = 53;

// Where the map of one track lies: its free count and its bitmap, bit n of
// bitmap byte k standing for sector 8k + n, 1 = free.
struct TrackMap {
  TrackSector countBlock;
  int countOffset;
  TrackSector bitmapBlock;
  int bitmapOffset;
  int bitmapBytes;
};

// The map of that track as its kind keeps it; nothing for a track outside
// the map (tracks 36-40 of a 40-track 1541, which its drive's DOS does not
// know and later drives map in several ways).
std::optional<TrackMap> TrackMapOf(const DiskFormat& format, uint8_t track);

// The blocks the map lies in, each once.
std::vector<TrackSector> MapBlocksOf(const DiskFormat& format);

// Reading one track's map out of the block that holds it.
int StoredFree(std::span<const uint8_t, kBlockSize> countBlock, const TrackMap& map);
// Only the bits of the sectors the track has count.
int BitmapFree(std::span<const uint8_t, kBlockSize> bitmapBlock, const TrackMap& map, int sectors);
bool BitmapMarksFree(std::span<const uint8_t, kBlockSize> bitmapBlock, const TrackMap& map,
                     uint8_t sector);

// The free blocks a drive shows: the free bits of every mapped track but
// the directory track (and, on a 1571, the second side's map track 53);
// the bits, not the counts, are what a drive allocates by (and some
// writers leave the counts of a 1571's second side at 0). blockAt gives
// the block of that sector; what it returns is read before it is asked
// again.
using MapBlockReader = std::function<std::span<const uint8_t, kBlockSize>(TrackSector)>;
int DriveBlocksFree(const DiskFormat& format, const MapBlockReader& blockAt);

// Reading the map of a writable image.
class BamView {
 public:
  explicit BamView(const WritableImage& image);

  bool IsFree(int32_t block) const;
  // The free bits of a whole track at once, bit s for sector s (the most a
  // track has is the 1581's 40); only the sectors the track has are set.
  // Equal to IsFree of each of its blocks, for walks over every block.
  uint64_t FreeSectors(uint8_t track) const;
  int StoredCount(uint8_t track) const;
  int BitmapCount(uint8_t track) const;  // free bits of the sectors the track has
  int BlocksFree() const;                // as DriveBlocksFree

 protected:
  // A track's map with its blocks' numbers, asked for every block many times.
  struct PlacedMap {
    TrackMap map;
    int32_t countBlock = kNoBlock;
    int32_t bitmapBlock = kNoBlock;
  };
  const PlacedMap& Placed(uint8_t track) const;

  const WritableImage& image_;

 private:
  std::vector<PlacedMap> maps_;  // by track; a track outside the map keeps kNoBlock
};

// Changing it.
class Bam : public BamView {
 public:
  explicit Bam(WritableImage& image) : BamView(image), writable_(image) {}

  // Set or clear the block's bit and keep the track's count with it.
  void SetUsed(int32_t block);
  void SetFree(int32_t block);
  void SetStoredCount(uint8_t track, int count);
  // Every track's count set to what its bitmap says.
  void Recount();

 private:
  WritableImage& writable_;
};

// The directory track, and on a 1571 the track of the second side's map:
// no file's blocks lie there.
uint8_t DirectoryTrack(const DiskFormat& format);
bool IsSystemTrack(const DiskFormat& format, uint8_t track);

}  // namespace geos
