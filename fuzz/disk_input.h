// Turns fuzz input into a disk image file. An input of an image's size is
// the image itself; any other input is a compact description, so that short
// inputs still reach the directory and the chains: a first byte choosing
// 1541 or 1571, then records of a block number (2 bytes, little-endian,
// taken modulo the block count) and up to 256 bytes put into that block of a
// zeroed image that carries the header marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace geos::fuzz {

std::vector<uint8_t> DiskImageFromInput(std::span<const uint8_t> input);

// The compact description of an image: each block that is not all zero.
std::vector<uint8_t> DescribeDiskImage(const std::vector<uint8_t>& image);

}  // namespace geos::fuzz
