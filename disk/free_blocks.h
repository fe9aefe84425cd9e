// The free blocks of the open image as its drive shows them after the
// directory ("664 blocks free."): the sectors its block availability map
// marks free, the directory track left out. Reading the open image only;
// the map of an image being written, and which tracks a drive leaves out,
// are bam.h's.
#pragma once

namespace geos {

// Fatal when a block of the map cannot be read.
int DiskBlocksFree();

}  // namespace geos
