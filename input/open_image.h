// The disk image a tool names, through the front door: bare or gzipped,
// read into memory and handed to the disk image (disk/image.h) with the
// host file kept open beside its bytes. Each opener gives nothing, with
// the reason in fault, when there is no image, as the image's own checks
// do.
#pragma once

#include <optional>
#include <string>

#include "disk/cmd.h"
#include "disk/image.h"
#include "input/input.h"

namespace geos {

// A CMD image's partition that is read: its number, or kDefaultPartition
// (CmdTable::Default). Any other image has no partitions: a number is
// refused ("no partitions on this image").
inline constexpr int kDefaultPartition = 0;

// DefaultExtension ".D64" applied here; IMGVIEW's opening.
std::optional<DiskImage> OpenDiskImageInput(const std::string& name, std::string& fault,
                                            int partition = kDefaultPartition);
// An input told apart already (YANK's): an image, a G64 or G71 file
// (decoded), or any other bytes, which
// the image's checks then refuse ("neither c1541 nor c1571 image [...]");
// "open file" when no file was found. The input's bytes and host file go
// to the image.
std::optional<DiskImage> OpenDiskImageOf(Input& input, std::string& fault,
                                         int partition = kDefaultPartition);
// The partition table of a CMD image's input (its fault set when the table
// cannot be read); nothing for any other input.
std::optional<CmdTable> CmdTableOf(const Input& input);

}  // namespace geos
