// Making a new disk image: a formatted, empty disk of a kind, with its
// header, its block map and one empty directory block, and on a GEOS disk
// the GEOS mark and an empty border block. The image itself is
// writable_image.h's, the map's layout bam.h's.
#pragma once

#include <string_view>

#include "disk/geometry.h"
#include "disk/writable_image.h"

namespace geos {

// What a new disk carries: its name and ID (PETSCII, at most 16 and 2
// bytes) and whether it is a GEOS disk (the GEOS mark and an empty border
// block).
struct NewDiskOptions {
  DiskKind kind = DiskKind::k1541;
  std::string_view name;
  std::string_view id;
  bool geos = true;
};
// A formatted, empty disk: header, block map and one empty directory block.
WritableImage NewDiskImage(const NewDiskOptions& options);

}  // namespace geos
