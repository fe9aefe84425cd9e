#include "cvt/geos_date.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace geos {
namespace {

DirEntry WithStamp(uint8_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute) {
  // The other bytes stay zero; only the stamp matters to ReadGeosDate.
  DirEntry entry{};
  entry[dir::kDate] = year;
  entry[dir::kDate + 1] = month;
  entry[dir::kDate + 2] = day;
  entry[dir::kDate + 3] = hour;
  entry[dir::kDate + 4] = minute;
  return entry;
}

TEST(GeosDateTest, StampsAndTheirYears) {
  struct Case {
    DirEntry entry;
    std::optional<GeosDate> date;
  };
  const Case cases[] = {
      {WithStamp(88, 5, 12, 14, 30), GeosDate{1988, 5, 12, 14, 30}},
      {WithStamp(80, 1, 1, 0, 0), GeosDate{1980, 1, 1, 0, 0}},
      {WithStamp(105, 12, 31, 23, 59), GeosDate{2005, 12, 31, 23, 59}},
      {WithStamp(179, 6, 1, 8, 5), GeosDate{2079, 6, 1, 8, 5}},
      {WithStamp(5, 2, 3, 4, 5), GeosDate{2005, 2, 3, 4, 5}},  // the year modulo 100
      {WithStamp(0, 2, 29, 12, 0), GeosDate{2000, 2, 29, 12, 0}},
      {WithStamp(79, 7, 4, 1, 2), GeosDate{2079, 7, 4, 1, 2}},
      {WithStamp(180, 1, 1, 0, 0), std::nullopt},
      {WithStamp(255, 1, 1, 0, 0), std::nullopt},
      {WithStamp(88, 0, 1, 0, 0), std::nullopt},
      {WithStamp(88, 13, 1, 0, 0), std::nullopt},
      {WithStamp(88, 4, 31, 0, 0), std::nullopt},
      {WithStamp(89, 2, 29, 0, 0), std::nullopt},
      {WithStamp(88, 2, 29, 0, 0), GeosDate{1988, 2, 29, 0, 0}},
      {WithStamp(88, 1, 0, 0, 0), std::nullopt},
      {WithStamp(88, 1, 1, 24, 0), std::nullopt},
      {WithStamp(88, 1, 1, 0, 60), std::nullopt},
      {DirEntry{}, std::nullopt},  // a plain file's zero bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadGeosDate(c.entry), c.date)
        << int{c.entry[dir::kDate]} << "-" << int{c.entry[dir::kDate + 1]} << "-"
        << int{c.entry[dir::kDate + 2]};
  }
  EXPECT_EQ(FormatGeosDate({1988, 5, 2, 4, 3}), "1988-05-02 04:03");
}

// The stamp is local time: the same stamp is a different moment in another
// time zone.
TEST(GeosDateTest, SecondsAreTheStampAsLocalTime) {
  const char* old = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer getenv returned; afterwards old only tells
  // whether TZ was set.
  std::string saved = old ? old : "";
  setenv("TZ", "UTC", 1);
  tzset();
  // 6706 days of 86400 seconds, plus 52200 seconds for 14:30. EXPECT lets the test go on after a
  // failure, so TZ is still restored.
  EXPECT_EQ(GeosDateSeconds({1988, 5, 12, 14, 30}), 579450600);
  setenv("TZ", "EST5", 1);  // five hours behind, no summer time
  tzset();
  // 14:30 there is 19:30 UTC, hence 18000 seconds more.
  EXPECT_EQ(GeosDateSeconds({1988, 5, 12, 14, 30}), 579450600 + 5 * 3600);
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    // An unset TZ is not the same as an empty one, so it is removed again.
    unsetenv("TZ");
  }
  // Makes the C library take up the restored zone for the tests that follow.
  tzset();
}

// A file's time as a stamp: local time, the year held to 1980 to 2079, and
// back through the entry to the same stamp.
TEST(GeosDateTest, StampOfAPointInTime) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "EST5", 1);
  tzset();
  struct Case {
    int64_t seconds;
    GeosDate date;
  };
  const Case cases[] = {
      {579450600 + 5 * 3600, {1988, 5, 12, 14, 30}},
      {0, {1980, 1, 1, 0, 0}},                            // 1969 in New York: before the first year
      {int64_t{4102444800} * 2, {2079, 12, 31, 23, 59}},  // after the last
      {946684800 + 5 * 3600, {2000, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GeosDateOf(c.seconds), c.date) << c.seconds;
    DirEntry entry{};
    PutGeosDate(entry, c.date);
    EXPECT_EQ(ReadGeosDate(entry), c.date);
  }
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

}  // namespace
}  // namespace geos
