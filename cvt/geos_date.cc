#include "cvt/geos_date.h"

#include <cstdio>
#include <ctime>

namespace geos {
namespace {

constexpr int kYearsFrom = 1900;
constexpr int kFirstYearByte = 80;  // 1980, the first year a stamp means
constexpr int kLastYearByte = 179;  // 2079
constexpr int kCenturyWrap = 100;   // 0-79: the years 2000-2079

bool LeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysIn(int year, int month) {
  // The month must be 1 to 12, as it indexes the table.
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && LeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<GeosDate> ReadGeosDate(const DirEntry& entry) {
  int yearByte = entry[dir::kDate];
  if (yearByte > kLastYearByte) return std::nullopt;
  if (yearByte < kFirstYearByte) yearByte += kCenturyWrap;
  GeosDate d{kYearsFrom + yearByte, entry[dir::kDate + 1], entry[dir::kDate + 2],
             entry[dir::kDate + 3], entry[dir::kDate + 4]};
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month))
    return std::nullopt;
  if (d.hour > 23 || d.minute > 59) return std::nullopt;
  return d;
}

int64_t GeosDateSeconds(const GeosDate& d) {
  std::tm tm{};
  tm.tm_year = d.year - kYearsFrom;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = d.hour;
  tm.tm_min = d.minute;
  tm.tm_isdst = -1;  // summer time as the place had it on that day
  // mktime reads the fields in the process's current time zone.
  return static_cast<int64_t>(std::mktime(&tm));
}

GeosDate GeosDateOf(int64_t secondsSinceEpoch) {
  const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return {kYearsFrom + kFirstYearByte, 1, 1, 0, 0};
  const int year = kYearsFrom + tm.tm_year;
  if (year < kYearsFrom + kFirstYearByte) return {kYearsFrom + kFirstYearByte, 1, 1, 0, 0};
  if (year > kYearsFrom + kLastYearByte) return {kYearsFrom + kLastYearByte, 12, 31, 23, 59};
  return {year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

void PutGeosDate(DirEntry& entry, const GeosDate& d) {
  entry[dir::kDate] = static_cast<uint8_t>(d.year - kYearsFrom);
  entry[dir::kDate + 1] = static_cast<uint8_t>(d.month);
  entry[dir::kDate + 2] = static_cast<uint8_t>(d.day);
  entry[dir::kDate + 3] = static_cast<uint8_t>(d.hour);
  entry[dir::kDate + 4] = static_cast<uint8_t>(d.minute);
}

std::string FormatGeosDate(const GeosDate& d) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", d.year, d.month, d.day, d.hour,
                d.minute);
  return text;
}

}  // namespace geos
