// The GEOS date stamp of a directory entry (five bytes: year, month, day,
// hour, minute) read into a date, checked, and turned into a point in time
// as the local time it was written in. Where the stamp lies is layout.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cvt/layout.h"

namespace geos {

struct GeosDate {
  int year = 0;  // in full: 1980 to 2079
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  bool operator==(const GeosDate&) const = default;
};

// The entry's stamp, or nothing when it holds no date (a field out of its
// range, a day its month does not have). The year byte counts from 1900;
// some writers keep it modulo 100, so 0 to 79 are 2000 to 2079.
std::optional<GeosDate> ReadGeosDate(const DirEntry& entry);

// The date as local time, in seconds since 1970 (UTC).
int64_t GeosDateSeconds(const GeosDate& date);

// The local time of a point in time as a stamp, the year held to the
// stamps' range (1980 to 2079); and the stamp put into an entry.
GeosDate GeosDateOf(int64_t secondsSinceEpoch);
void PutGeosDate(DirEntry& entry, const GeosDate& date);

// "1989-05-12 14:30".
std::string FormatGeosDate(const GeosDate& date);

}  // namespace geos
