// FONTIN's run: the command line, reading every input font, the family,
// name and ID of the GEOS font, one size an input, and the converted file.
// Reading the PC fonts is bdf_reader and psf_reader, making a size of one
// geos_strike, the file's bytes font_file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace geos {

// The ID of a font named so without an ID of its own: the table's ID when a
// font of the table has the name (letter case aside); otherwise 256 plus the
// 32-bit FNV-1a hash of the name's bytes modulo 768, so the same name always
// gets the same ID and none of the table's fonts (all below 256) is taken.
uint16_t FontIdOfName(std::string_view name);

// A GEOS name of a family: printable ASCII stays, any other byte becomes
// "_", blanks at either end go, cut to `length` characters (a GEOS name
// has 16); "Unnamed" when nothing is left.
std::string GeosNameOf(std::string_view family, std::size_t length = 16);

// The family a PSF font or a BDF font without FAMILY_NAME is named after:
// the file's name without its folder and its ".gz", ".psf", ".psfu" or
// ".bdf" extensions ("/usr/share/consolefonts/Lat15-Terminus16.psf.gz"
// gives "Lat15-Terminus16").
std::string FamilyOfFileName(std::string_view path);

// The host name of the converted file made for a font's name (uncut, so
// that the sizes of a family of long names keep files of their own):
// letters, digits,
// "-", "_" and "." stay, anything else becomes "_", then ".CVT".
std::string OutputNameOf(std::string_view geosName);

// The whole tool; Fatal and internal failures leave it by exception (RunTool).
void RunFontin(const std::vector<std::string>& args);

}  // namespace geos
