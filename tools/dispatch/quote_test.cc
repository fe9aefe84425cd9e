/*
 * Checks the quoted forms for shell and batch side by side, then the changes made to a name before
 * quoting.
 */
#include "tools/dispatch/quote.h"

#include <gtest/gtest.h>

namespace geos {
namespace {

TEST(QuoteTest, ValuesForShellAndBatch) {
  struct Case {
    std::string value;
    std::string shell;
    std::string batch;
  };
  // In batch form only the double quote and the percent sign are doubled; backslashes stay single,
  // even right before the closing quote.
  const Case cases[] = {
      {"PAINT.CVT", "PAINT.CVT", "PAINT.CVT"},
      {"dir.d/a_b+c-1.cvt", "dir.d/a_b+c-1.cvt", "dir.d/a_b+c-1.cvt"},
      {"", "", ""},
      {"my file.cvt", "'my file.cvt'", "\"my file.cvt\""},
      {"x; touch HACKED", "'x; touch HACKED'", "\"x; touch HACKED\""},
      {"$(id)", "'$(id)'", "\"$(id)\""},
      {"it's", "'it'\\''s'", "\"it's\""},
      {"a\"b", "'a\"b'", "\"a\"\"b\""},
      {"50%PATH%", "'50%PATH%'", "\"50%%PATH%%\""},
      {"C:\\GEOS\\", "'C:\\GEOS\\'", "\"C:\\GEOS\\\""},
      {"a&b|c>d", "'a&b|c>d'", "\"a&b|c>d\""},
      {"line\nbreak", "'line\nbreak'", "\"line\nbreak\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteValue(c.value, QuoteStyle::kShell), c.shell) << c.value;
    EXPECT_EQ(QuoteValue(c.value, QuoteStyle::kBatch), c.batch) << c.value;
    // Ties the two functions together: a value is plain exactly when the shell form leaves it
    // unchanged, which includes the empty one.
    EXPECT_EQ(IsPlainValue(c.value), c.shell == c.value) << c.value;
  }
}

TEST(QuoteTest, NamesThatLookLikeOptionsOrLackAnExtension) {
  struct Case {
    std::string value;
    bool wholeName;
    std::string argument;
  };
  // Only a "-" at the very start gets the prefix, so "sub/-x.CVT" stays as it is. The final dot
  // depends on wholeName: "photo" gets it only when that is true.
  const Case cases[] = {
      {"-rf.CVT", true, "./-rf.CVT"},
      {"-rf", false, "./-rf"},
      {"--help", true, "./--help."},
      {"photo", true, "photo."},
      {"sub/photo", true, "sub/photo."},
      {"photo", false, "photo"},
      {"photo.CVT", true, "photo.CVT"},
      {"sub/-x.CVT", true, "sub/-x.CVT"},
      {"my.pic", true, "my.pic"},
      {"", false, ""},
      {"", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NameArgument(c.value, c.wholeName), c.argument) << c.value;
}

}  // namespace
}  // namespace geos
