// The disk image a tool names, through the front door: bare or gzipped,
// read into memory and handed to the disk image (disk/image.h) with the
// host file kept open. Faults are left as the image's pending error, as
// the image's own checks leave theirs.
#pragma once

#include <string>

#include "input/input.h"

namespace geos {

// DefaultExtension ".D64" applied here; IMGVIEW's opening.
void OpenDiskImageInput(const std::string& name);
// An input told apart already (YANK's): an image, or any other bytes, which
// the image's checks then refuse ("neither c1541 nor c1571 image [...]");
// "open file" when no file was found.
void OpenDiskImageOf(Input& input);

}  // namespace geos
