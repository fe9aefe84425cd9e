// The free blocks of an image opened for reading as its drive shows them
// after the directory ("664 blocks free."): the sectors its block
// availability map marks free, the directory track left out. The map of an
// image being written, and which tracks a drive leaves out, are bam.h's.
#pragma once

#include "disk/image.h"

namespace geos {

// Fatal when a block of the map cannot be read.
int DiskBlocksFree(const DiskImage& image);

}  // namespace geos
