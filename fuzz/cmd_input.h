// Turns fuzz input into a CMD image. The first byte chooses the kind (bits
// 0-1: D1M, D2M, D4M, DNP; for a DNP bits 3-5 its tracks less one, 1 to 8)
// and bit 2 adds error bytes (all 1, read fine); then come records of a
// block number (2 bytes, little-endian, taken modulo the number of 256-byte
// pieces of the file, the error bytes being the last) and up to 256 bytes
// put there, into a zeroed image whose system partition's table begins with
// its system entry (a DNP: whose header block 1/1 carries the native
// marks), so that short inputs reach the table and the directories.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace geos::fuzz {

// Into `image`, whose memory is used again from input to input.
void CmdImageFromInput(std::span<const uint8_t> input, std::vector<uint8_t>& image);

// The compact description of a CMD image: each piece that is not blank.
// Throws when the description would not give back the image.
std::vector<uint8_t> DescribeCmdImage(const std::vector<uint8_t>& image);

}  // namespace geos::fuzz
