// Choosing blocks for what is put on a disk: a file's blocks track by
// track at the interleave of its kind, a new directory block on the
// directory track in the order a drive takes them, the GEOS border block.
// Which blocks may be chosen at all is the caller's (the survey's free
// set); marking them in the map is bam.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "disk/writable_image.h"

namespace geos {

// available[block] != 0: the block may be given out. A byte a block: the
// planners and the survey's walks index it for every block, and a byte is
// reached without a bit iterator's arithmetic (a 1581 disk needs 3,200).
using FreeSet = std::vector<uint8_t>;

// How far apart a file's consecutive blocks lie on a track: GEOS takes 8 on
// the 1541 and 1571, the drive's DOS 10; the 1581 reads a track in one turn.
int InterleaveFor(const DiskFormat& format, bool geosFile);

// count blocks in the order they are to be chained, or nothing when fewer
// are available. Tracks are taken nearest the directory track first, so
// that the head moves little; within a track each block lies at least the
// interleave after the one before it.
std::optional<std::vector<int32_t>> PlanFileBlocks(const WritableImage& image,
                                                   const FreeSet& available, int count,
                                                   int interleave);
// The next directory block, on the directory track.
std::optional<int32_t> PlanDirectoryBlock(const WritableImage& image, const FreeSet& available);
// The border block of a GEOS disk: the first available block upward from
// the track after the directory track, then from track 1.
std::optional<int32_t> PlanBorderBlock(const WritableImage& image, const FreeSet& available);

}  // namespace geos
