// The block availability map (BAM) of a writable image: where each kind
// keeps the free count and the bitmap of a track, reading and changing
// them, and the free blocks a drive shows. Which block belongs to which
// file is survey.h's; choosing blocks is allocation.h's.
#pragma once

#include <cstdint>
#include <vector>

#include "disk/writable_image.h"

namespace geos {

// Where the map of one track lies: its free count and its bitmap, bit n of
// bitmap byte k standing for sector 8k + n, 1 = free.
struct TrackMap {
  int32_t countBlock;
  int countOffset;
  int32_t bitmapBlock;
  int bitmapOffset;
  int bitmapBytes;
};

// Reading the map.
class BamView {
 public:
  explicit BamView(const WritableImage& image);

  TrackMap MapOf(uint8_t track) const { return maps_[track]; }
  bool IsFree(int32_t block) const;
  int StoredCount(uint8_t track) const;
  int BitmapCount(uint8_t track) const;  // free bits of the sectors the track has
  // The free blocks a drive shows: the free bits of every track but the
  // directory track (and, on a 1571, the second side's map track 53); the
  // bits, not the counts, are what a drive allocates by.
  int BlocksFree() const;

 protected:
  const WritableImage& image_;

 private:
  TrackMap Locate(uint8_t track) const;
  std::vector<TrackMap> maps_;  // by track; asked for every block many times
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
