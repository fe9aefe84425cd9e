// The open disk image (one per process): opening a 1541, 1571 or 1581 image
// (with or without error bytes) with its size and header checks, and reading
// single sectors by track and sector. Nothing here writes to an image; the
// directory is in directory.h, where each sector lies is geometry.h.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "disk/geometry.h"
#include "host/files.h"

namespace geos {

using DiskBlock = std::span<uint8_t, kBlockSize>;

void InitDiskImage();  // closed, not double-sided, read-only
// Opens and checks the bytes of an image held in memory; on failure the
// image stays closed and the reason is the pending error ("neither c1541
// nor c1571 image [...]"). A file is opened by name through the front door
// (input/open_image.h), which hands its bytes here with the host file they
// came from (origin), kept open with them.
void OpenDiskImageBytes(const std::string& name, std::vector<uint8_t> bytes, bool readOnly = false,
                        std::unique_ptr<HostFile> origin = nullptr);
// The same for bytes that stay the caller's, which must outlive the open
// image; readOnly is what the image reports (IsReadOnly).
void OpenDiskImageView(const std::string& name, std::span<const uint8_t> bytes,
                       bool readOnly = true);
void CloseDiskImage();
bool DiskImageOpen();
bool IsDoubleSided();  // a 1571 image
bool IsReadOnly();
// The kind of the open image (a 1541 one before any open) and whether its
// file carries error bytes.
const DiskFormat& CurrentDiskFormat();
bool HasErrorBytes();

int32_t BlockNumber(uint8_t track, uint8_t sector);
// Reports "illegal track and sector T S" when there is no such block.
void SeekBlock(uint8_t track, uint8_t sector);
// Reads one block; for an illegal track or sector, and for a block whose
// error byte marks a read error ("bad block T S [CODE]"), the buffer keeps
// what it held and the error is pending.
void ReadBlock(uint8_t track, uint8_t sector, DiskBlock buffer);

}  // namespace geos
