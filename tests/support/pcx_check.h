// An independent reader for the PCX files GRAFOUT writes: Python's PIL opens
// the file and compares it pixel by pixel with the Commodore 64 colours the
// fixture encoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace geos::test {

// "ok\n" when PIL reads the file as width x height pixels of exactly these
// colour numbers (0 to 15, line by line); otherwise what differs first.
std::string PilCheck(const std::string& pcxPath, int width, int height,
                     const std::vector<uint8_t>& colours);

}  // namespace geos::test
