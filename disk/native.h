// Native partitions of CMD drives (DNP files, native partitions of D1M,
// D2M and D4M images): their directories of subdirectories, each with a
// header block of its own, and their block availability map. Where a
// native partition's sectors lie is geometry.h's (NativeFormat); the walk
// of one directory is directory.h's, as on every other disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cvt/layout.h"
#include "disk/directory.h"
#include "disk/image.h"

namespace geos {

// An entry of CBM type 6 is a subdirectory; its first block is the
// subdirectory's header block, laid out as the partition's own (its name
// where the disk name is, its own GEOS border block and signature).
inline constexpr uint8_t kSubdirectoryType = 6;
inline constexpr uint8_t kCbmTypeMask = 0x07;
bool IsSubdirectory(const DiskImage& image, const DirEntry& entry);

// The header of the directory whose header block that is; nothing, with
// the reason in fault ("illegal track and sector 1 300", "bad block ...",
// "no directory header at 1 64"), when it cannot be read.
std::optional<DiskHeader> ReadDirectoryHeader(const DiskImage& image, uint8_t track, uint8_t sector,
                                              std::string& fault);

// The map: 1/2 to 1/33, from offset 32 of 1/2 on 32 bytes a track (track 1
// first), bit 7 of a track's first byte sector 0, 1 = free. The free
// sectors of every track of the partition; fatal when a block of the map
// cannot be read.
int NativeBlocksFree(const DiskImage& image);

}  // namespace geos
