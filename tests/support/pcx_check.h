// An independent reader for the PCX and PNG files GRAFOUT writes: Python's
// PIL opens the file and compares it pixel by pixel with the Commodore 64
// colours the fixture encoded, or two files with each other.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace geos::test {

// "ok\n" when PIL reads the file as width x height pixels of exactly these
// colour numbers (0 to 15, line by line); otherwise what differs first.
std::string PilCheck(const std::string& pcxPath, int width, int height,
                     const std::vector<uint8_t>& colours);

// PIL's format and mode of the first file, then "ok\n" when PIL reads both
// files (a PNG and the PCX of the same picture) as pictures of one size with
// the same colour in every pixel, otherwise what differs first: "PNG P ok\n".
std::string PilSamePixels(const std::string& path, const std::string& reference);

}  // namespace geos::test
