// The disk image a tool names, through the front door: bare or gzipped,
// read into memory and handed to the disk image (disk/image.h) with the
// host file kept open beside its bytes. Each opener gives nothing, with
// the reason in fault, when there is no image, as the image's own checks
// do.
#pragma once

#include <optional>
#include <string>

#include "disk/image.h"
#include "input/input.h"

namespace geos {

// DefaultExtension ".D64" applied here; IMGVIEW's opening.
std::optional<DiskImage> OpenDiskImageInput(const std::string& name, std::string& fault);
// An input told apart already (YANK's): an image, a G64 or G71 file
// (decoded), or any other bytes, which
// the image's checks then refuse ("neither c1541 nor c1571 image [...]");
// "open file" when no file was found. The input's bytes and host file go
// to the image.
std::optional<DiskImage> OpenDiskImageOf(Input& input, std::string& fault);

}  // namespace geos
