// The hex dump listing of CHAINOUT /D and IMGVIEW: 16 bytes a line with
// address, hex bytes, a mark between the halves, and the bytes as characters.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace geos {

std::string HexDumpText(std::span<const uint8_t> data, uint16_t firstAddress);
void HexDump(std::span<const uint8_t> data, uint16_t firstAddress);  // to standard output

}  // namespace geos
