#include "tools/catalog/progress.h"

#include <gtest/gtest.h>

#include <string>

namespace geos::catalog {
namespace {

TEST(Progress, LinesFitEightyColumnsAndShowNoControlCharacter) {
  struct Case {
    std::string line;
    std::string expected;
  } cases[] = {
      {FoundLine(3, "coll/a.d64"), "CATALOG: 3 files found  coll/a.d64"},
      {DoneLine(2, 9, "coll/a.d64"), "CATALOG: 2 of 9 files  coll/a.d64"},
      // An escape sequence in a file name stays text.
      {DoneLine(1, 1, "evil\x1b[2J\r.d64"), "CATALOG: 1 of 1 files  evil?[2J?.d64"},
      {FoundLine(1, std::string(100, 'x') + "/end.d64"),
       "CATALOG: 1 files found  ..." + std::string(44, 'x') + "/end.d64"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.line, c.expected);
    EXPECT_LE(c.line.size(), 79u);
  }
}

}  // namespace
}  // namespace geos::catalog
