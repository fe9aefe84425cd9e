#include "tools/yank/selector.h"

#include <gtest/gtest.h>

#include "cvt/layout.h"

namespace geos {
namespace {

TEST(SelectorTest, CutAndMatch) {
  EXPECT_EQ(CutSelector("Pa*nt"), "Pa*");
  EXPECT_EQ(CutSelector(""), "*");
  EXPECT_EQ(CutSelector("ABCDEFGHIJKLMNOPQRS"), "ABCDEFGHIJKLMNOP");
  EXPECT_EQ(CutSelector("ABCDEFGHIJKLMNOPQ*"), "ABCDEFGHIJKLMNOP");
  struct Case {
    const char* name;
    const char* selector;
    bool matches;
  };
  const Case cases[] = {
      {"Paint", "Pa*", true},    {"Pa", "Pa*", true},      {"P", "Pa*", false},
      {"Paint", "paint", false}, {"Paint", "Paint", true}, {"Paints", "Paint", false},
      {"abcd", "????", true},    {"abc", "????", false},   {"abcde", "????", false},
      {"", "*", true},           {"anything", "*", true},  {"a?c", "a?c", true},
      {"abc", "a?c", true},      {"", "", true},           {"x", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectorMatches(c.name, c.selector), c.matches) << c.name << " / " << c.selector;
  }
}

// A plain disk's entry is found by the text it shows and by the GEOS
// reading YANK once showed; a GEOS disk's by its one reading.
TEST(SelectorTest, PlainNamesMatchEitherReading) {
  DirEntry entry{};
  std::fill_n(entry.begin() + dir::kName, dir::kNameLength, dir::kNameFill);
  const std::string stored = "GAME\xA4\xD6";  // PETSCII "game_V"
  std::copy(stored.begin(), stored.end(), entry.begin() + dir::kName);
  const GeosName plain = DecodeGeosName(entry, NameCharset::kPetscii);
  const GeosName geos = DecodeGeosName(entry, NameCharset::kGeos);
  struct Case {
    const char* selector;
    bool plainMatches, geosMatches;
  };
  const Case cases[] = {
      {"game_V", true, false}, {"game*", true, false}, {"GAME{164}v", true, true},
      {"GAME*", true, true},   {"GAME", false, false}, {"game_v", false, false},
      {"????_?", true, false}, {"*", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectorMatchesName(plain, c.selector), c.plainMatches) << c.selector;
    EXPECT_EQ(SelectorMatchesName(geos, c.selector), c.geosMatches) << c.selector;
  }
}

}  // namespace
}  // namespace geos
