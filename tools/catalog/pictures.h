// The pictures CATALOG makes itself, as PNG files: a GEOS file's icon from
// its info block (24 x 21, black on white) and a geoPaint document whole,
// strip by strip through the picture subsystem's decoder. Photo scraps and
// album pages are the picture subsystem's EncodePicturePng. Where the files
// go is the caller's.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cvt/layout.h"

namespace geos {
class ConvertedFile;
}

namespace geos::catalog {

inline constexpr int kIconWidth = 24;
inline constexpr int kIconHeight = 21;

// The PNG of the icon; empty when the PNG library cannot be had (the
// reason in fault).
std::vector<uint8_t> IconPng(const InfoBlock& info, std::string& fault);

// The geoPaint document as one PNG of 640 pixels and 16 lines a chain, from
// chain 0 to the last one there (missing chains blank). A strip that does
// not decode whole is kept as far as it decoded, as GRAFOUT's level 3 keeps
// it, and its message goes into `messages`. Empty, with the reason in
// fault, when there is no picture at all.
std::vector<uint8_t> PaintingPng(ConvertedFile& file, std::vector<std::string>& messages,
                                 std::string& fault);

// Writes bytes into a new file of that name, whole or not at all; false
// (errno set) when it cannot be made.
bool WriteWholeFile(const std::string& name, std::span<const uint8_t> bytes);
bool WriteWholeFile(const std::string& name, std::string_view text);

}  // namespace geos::catalog
