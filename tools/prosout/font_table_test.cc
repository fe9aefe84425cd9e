/*
 * Selects fonts by id and checks the two things a selection changes, the current font name and the
 * current language. Both outlive a single call, so the tests first put in place a font or language
 * that differs from the expected one; a call that changed nothing would then fail. The last test
 * follows the language on into the character table.
 */
#include "tools/prosout/font_table.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "frame/text.h"

namespace geos {
namespace {

TEST(FontTable, StartFontIsTheSystemFontOfTheDefaultLanguage) {
  StartLanguage();
  // A font other than the start font, so that the name BSW below shows that InitCurrentFont
  // replaced it.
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
    // Set after InitCurrentFont, so this is the language SelectFont meets: for id 26 German must
    // turn back into English although the font is unknown.
    SetLanguage(c.languageBefore);
    SelectFont(c.id);
    EXPECT_EQ(CurrentFontName(), c.name) << c.id;
    EXPECT_EQ(CurrentLanguage(), c.language) << c.id;
  }
}

TEST(FontTable, EveryRowOfTheTable) {
  struct Row {
    uint16_t id;
    int language;
    std::string name;
  };
  // All known fonts in table order; the ids between them are unknown.
  const Row rows[] = {
      {0, kEnglish, "BSW"}, {1, kEnglish, "University"}, {2, kEnglish, "California"},
      {3, kEnglish, "Roma"}, {4, kEnglish, "Dwinelle"}, {5, kEnglish, "Cory"},
      {6, kEnglish, "Tolman"}, {7, kEnglish, "Bubble"}, {8, kEnglish, "Fontknox"},
      {9, kEnglish, "Harmon"}, {10, kEnglish, "Mykonos"}, {11, kEnglish, "Boalt"},
      {12, kEnglish, "Stadium"}, {13, kEnglish, "Tilden"}, {14, kEnglish, "Evans"},
      {15, kEnglish, "Durant"}, {16, kEnglish, "Telegraph"}, {17, kEnglish, "Superb"},
      {18, kEnglish, "Bowditch"}, {19, kEnglish, "Ormond"}, {20, kEnglish, "Elmwood"},
      {21, kEnglish, "Hearst"}, {22, kEnglish, "Brennens"}, {23, kEnglish, "Channing"},
      {24, kEnglish, "Putnam"}, {25, kEnglish, "LeConte"}, {56, kGerman, "University_GE"},
      {57, kGerman, "California_GE"}, {64, kGerman, "Roma_GE"}, {65, kGerman, "Dwinelle_GE"},
      {66, kGerman, "Cory_GE"}, {88, kGerman, "LW_Roma_GE"}, {89, kGerman, "LW_Cal_GE"},
      {91, kGerman, "LW_Barrows_GE"}, {128, kGerman, "BSW_GE"},
  };
  // 26 English rows (0 to 25) and 9 German ones.
  ASSERT_EQ(std::size(rows), 35u);
  uint16_t next = 0;
  for (const Row& row : rows) {
    // Walks the gap before the row, so the rows must be in ascending order: after row 25 next is
    // 26, and ids 26 to 55 are checked as unknown before row 56. Ids above 128 are not reached.
    for (; next < row.id; ++next) {
      SetLanguage(DefaultLanguage() == kGerman ? kEnglish : kGerman);
      SelectFont(next);
      EXPECT_EQ(CurrentFontName(), "#" + std::to_string(next) + "#");
      EXPECT_EQ(CurrentLanguage(), DefaultLanguage()) << next;
    }
    SetLanguage(row.language == kGerman ? kEnglish : kGerman);
    SelectFont(row.id);
    EXPECT_EQ(CurrentFontName(), row.name) << row.id;
    EXPECT_EQ(CurrentLanguage(), row.language) << row.id;
    next = static_cast<uint16_t>(row.id + 1);
  }
}

TEST(FontTable, GermanFontChangesTheCharacterTable) {
  StartLanguage();
  SelectFont(64);
  // 0x8E is the capital A umlaut of code page 437, which takes the place of the bracket under a
  // German font.
  EXPECT_EQ(GeosCharToText('['), "\x8E");
  SelectFont(3);
  EXPECT_EQ(GeosCharToText('['), "[");
}

}  // namespace
}  // namespace geos
