#include "tools/prosout/font_table.h"

#include <gtest/gtest.h>

#include "frame/text.h"

namespace geos {
namespace {

TEST(FontTable, StartFontIsTheSystemFontOfTheDefaultLanguage) {
  StartLanguage();
  SelectFont(64);
  InitCurrentFont();
  EXPECT_EQ(CurrentFontName(), "BSW");
}

TEST(FontTable, SelectFontNamesTheFontAndSetsItsLanguage) {
  struct Case {
    uint16_t id;
    int languageBefore;
    std::string name;
    int language;
  };
  const Case cases[] = {
      {0, kGerman, "BSW", kEnglish},
      {2, kGerman, "California", kEnglish},
      {25, kGerman, "LeConte", kEnglish},
      {56, kEnglish, "University_GE", kGerman},
      {64, kEnglish, "Roma_GE", kGerman},
      {91, kEnglish, "LW_Barrows_GE", kGerman},
      {128, kEnglish, "BSW_GE", kGerman},
      // Unknown fonts: named by id, and the built-in default language holds,
      // whatever the command line chose.
      {26, kGerman, "#26#", kEnglish},
      {90, kGerman, "#90#", kEnglish},
      {1023, kGerman, "#1023#", kEnglish},
  };
  for (const Case& c : cases) {
    InitCurrentFont();
    SetLanguage(c.languageBefore);
    SelectFont(c.id);
    EXPECT_EQ(CurrentFontName(), c.name) << c.id;
    EXPECT_EQ(CurrentLanguage(), c.language) << c.id;
  }
}

TEST(FontTable, GermanFontChangesTheCharacterTable) {
  StartLanguage();
  SelectFont(64);
  EXPECT_EQ(GeosCharToText('['), "\x8E");
  SelectFont(3);
  EXPECT_EQ(GeosCharToText('['), "[");
}

}  // namespace
}  // namespace geos
