#include "tools/yank/selector.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace geos
