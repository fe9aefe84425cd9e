// The GEOS font file as a converted file: the directory entry (a closed USR
// file, VLIR, GEOS type font), the info block with its icon, class, font ID,
// size table and record lengths, and one record a point size. What goes
// into the sizes is the run's; the bytes of one record are font_record's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cvt/layout.h"
#include "tools/fontin/font_record.h"

namespace geos {

namespace fontinfo {
// The info block keeps, beside the font ID at 126 and the size table at 128,
// the length of each size's record in the same order from 95 on (15
// words): applications read them to know how much room a size takes before
// they load it. 15 entries each, as far as the fields reach.
inline constexpr int kRecordLengths = 95;
inline constexpr int kMaxSizes = 15;
inline constexpr uint16_t kMaxFontId = 1023;  // ten bits above the size in a size word
inline constexpr int kIdShift = 6;
inline constexpr int kClassNameColumn = 12;  // "Roma        V1.0"
}  // namespace fontinfo

// "Roma        V1.0": the name padded to twelve characters, then the version.
std::string FontClassName(const std::string& geosName);

// The whole converted file. date: year (full), month, day, hour, minute.
std::vector<uint8_t> FontFileBytes(const std::string& geosName, uint16_t id,
                                   const std::vector<GeosSize>& sizes, const int (&date)[5]);

}  // namespace geos
