// Turns fuzz input into a disk image file. An input of an image's size is
// the image itself; any other input is a compact description, so that short
// inputs still reach the directory and the chains: a first byte whose bits
// 0-1 choose the kind (1541, 1571, 1581, 1541 with 40 tracks) and whose bit
// 2 adds error bytes (all 1, read fine), then records of a block number (2
// bytes, little-endian, taken modulo the number of 256-byte pieces of the
// file, the error bytes being the last) and up to 256 bytes put there, into
// a zeroed image whose header block carries its drive's marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace geos::fuzz {

std::vector<uint8_t> DiskImageFromInput(std::span<const uint8_t> input);
// The same into `image`, whose memory is used again from input to input.
void DiskImageFromInput(std::span<const uint8_t> input, std::vector<uint8_t>& image);

// The compact description of an image: each piece that is not blank.
// Throws when the description would not give back the image.
std::vector<uint8_t> DescribeDiskImage(const std::vector<uint8_t>& image);

}  // namespace geos::fuzz
