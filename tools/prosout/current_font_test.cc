#include "tools/prosout/current_font.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/text.h"

namespace geos {
namespace {

TEST(CurrentFontTest, StartFontIsTheSystemFontOfTheDefaultLanguage) {
  CurrentFont font;
  StartLanguage();
  font.SelectFont(64);
  font.InitCurrentFont();
  EXPECT_EQ(font.CurrentFontName(), "BSW");
}

TEST(CurrentFontTest, SelectFontNamesTheFontAndSetsItsLanguage) {
  CurrentFont font;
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
    font.InitCurrentFont();
    SetLanguage(c.languageBefore);
    font.SelectFont(c.id);
    EXPECT_EQ(font.CurrentFontName(), c.name) << c.id;
    EXPECT_EQ(CurrentLanguage(), c.language) << c.id;
  }
}

// The ends of the runs of known ids, each reached from either language:
// English fonts 0 to 25, German ones from 56 to 128 with gaps between them;
// the ids just outside are unknown and take the built-in default, English.
TEST(CurrentFontTest, EdgesOfTheTable) {
  CurrentFont font;
  struct Case {
    uint16_t id;
    std::string name;
    int language;
  };
  const Case cases[] = {
      {0, "BSW", kEnglish},  // the first row
      {25, "LeConte", kEnglish},      {26, "#26#", kEnglish},
      {55, "#55#", kEnglish},         {56, "University_GE", kGerman},  // the first German font
      {57, "California_GE", kGerman}, {58, "#58#", kEnglish},
      {63, "#63#", kEnglish},         {66, "Cory_GE", kGerman},
      {67, "#67#", kEnglish},         {88, "LW_Roma_GE", kGerman},
      {89, "LW_Cal_GE", kGerman},     {90, "#90#", kEnglish},
      {91, "LW_Barrows_GE", kGerman}, {92, "#92#", kEnglish},
      {127, "#127#", kEnglish},       {128, "BSW_GE", kGerman},  // the last row
      {129, "#129#", kEnglish},
  };
  for (const Case& c : cases) {
    for (int before : {kEnglish, kGerman}) {
      font.InitCurrentFont();
      SetLanguage(before);
      font.SelectFont(c.id);
      EXPECT_EQ(font.CurrentFontName(), c.name) << c.id;
      EXPECT_EQ(CurrentLanguage(), c.language) << c.id << " after language " << before;
    }
  }
}

TEST(CurrentFontTest, GermanFontChangesTheCharacterTable) {
  CurrentFont font;
  StartLanguage();
  font.SelectFont(64);
  EXPECT_EQ(GeosCharToText('['), "\x8E");
  font.SelectFont(3);
  EXPECT_EQ(GeosCharToText('['), "[");
}

}  // namespace
}  // namespace geos
