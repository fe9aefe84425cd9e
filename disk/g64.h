// G64 and G71 files: the bits of every track of a 1541 (1571) disk as the
// drive head read them. This unit turns one, held in memory, into the
// sectors of a D64 (D71) image with one error byte per sector; opening and
// reading the image that results is image.h's, not this unit's.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "disk/geometry.h"

namespace geos {

inline constexpr std::string_view kG64Signature = "GCR-1541";
inline constexpr std::string_view kG71Signature = "GCR-1571";

// What a sector's error byte says, as copying programs store it after the
// blocks of an image: the drive controller's code for the sector. The DOS
// reports a code as its error number (GcrDosError): 5, a data block whose
// checksum fails, is the drive's error 23.
enum class SectorStatus : uint8_t {
  kGood = 1,
  kHeaderNotFound = 2,  // 20: syncs, but no header of this sector
  kNoSync = 3,          // 21: the track has no sync mark at all
  kDataNotFound = 4,    // 22: the header is not followed by a data block
  kDataChecksum = 5,    // 23
  kHeaderChecksum = 9,  // 27
  kIdMismatch = 11,     // 29: the header's disk ID is not the disk's
};

// The DOS error number of an error byte (the controller codes 2 to 11 are
// the errors 20 to 29), 0 for a sound block.
constexpr int GcrDosError(uint8_t errorByte) {
  return errorByte >= 2 && errorByte <= 11 ? errorByte + 18 : 0;
}

// The image a GCR file holds: a 1541 disk of 35 tracks, or of 40, 41 or 42
// when a drive formatted tracks beyond 35, or a 1571 disk; its blocks laid
// out as in a D64 or D71 file, followed by one error byte per block.
struct GcrDisk {
  // Why the file is not read at all ("signature", "version", "track
  // count", "track table"); empty when it was decoded. Damage within the
  // tracks is never a fault: it shows in the error bytes.
  std::string fault;
  const DiskFormat* format = nullptr;  // the kind of disk; none after a fault
  std::vector<uint8_t> image;          // format->blocks * 257 bytes
  int badBlocks = 0;                   // error bytes other than kGood
  // The disk ID as the headers store it: the ID's second byte first.
  std::array<uint8_t, 2> id{};

  int Blocks() const { return format ? format->blocks : 0; }
};

// Whether the bytes begin with the signature of a G64 or a G71 file.
bool IsGcrImage(std::span<const uint8_t> bytes);

// Decodes every whole track (half-tracks carry no data a DOS reads). Any
// bytes give a result in time bounded by their size.
GcrDisk DecodeGcrImage(std::span<const uint8_t> bytes);

}  // namespace geos
