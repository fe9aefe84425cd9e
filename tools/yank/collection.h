// YANK on what holds disk images or files instead of being one: a zip, 7z,
// tar or LHA archive of images and converted files, a Lynx archive, a PC64
// file (each also gzipped). Every image in an archive is taken as if named
// on its own; the files of Lynx archives and PC64 files and the converted
// files of an archive go through the extractor like the files of a disk.
// The containers' layouts are archive/'s, telling them apart input/'s.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "disk/directory.h"
#include "input/input.h"
#include "tools/yank/driver.h"

namespace geos {

// Extracts what the input named on the command line holds (told apart by
// the front door, input/archive_kind.h's kCollectionKinds); false, with
// nothing printed, when it is none of these containers.
bool YankCollection(YankRun& run, Input& input);

// The same for an archive's or a Lynx archive's bytes in memory, name as it
// is shown (the fuzz targets).
void YankArchiveBytes(YankRun& run, std::span<const uint8_t> bytes);
void YankLynxBytes(YankRun& run, std::span<const uint8_t> bytes);

// The directory entry of a file that has only a Commodore name, a type and
// its data (a Lynx or PC64 member), the size in blocks as a disk would
// count them.
DirEntry PlainEntry(std::span<const uint8_t> name, uint8_t cbmType, std::size_t size);

}  // namespace geos
