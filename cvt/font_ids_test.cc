#include "cvt/font_ids.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame/text.h"

namespace geos {
namespace {

// The ends of the runs of known ids: English fonts 0 to 25, German ones from
// 56 to 128 with gaps between them; the ids just outside are unknown.
TEST(FontIdsTest, FaceOfFontAtTheEdgesOfTheTable) {
  struct Case {
    uint16_t id;
    std::string name;  // empty: unknown
    FontLook look;
    int language;
  };
  const Case cases[] = {
      {0, "BSW", FontLook::kSansSerif, kEnglish},
      {1, "University", FontLook::kSerif, kEnglish},
      {9, "Harmon", FontLook::kMonospace, kEnglish},
      {25, "LeConte", FontLook::kSerif, kEnglish},
      {26, "", FontLook::kSansSerif, -1},
      {55, "", FontLook::kSansSerif, -1},
      {56, "University_GE", FontLook::kSerif, kGerman},
      {57, "California_GE", FontLook::kSansSerif, kGerman},
      {58, "", FontLook::kSansSerif, -1},
      {66, "Cory_GE", FontLook::kSerif, kGerman},
      {67, "", FontLook::kSansSerif, -1},
      {90, "", FontLook::kSansSerif, -1},
      {91, "LW_Barrows_GE", FontLook::kMonospace, kGerman},
      {127, "", FontLook::kSansSerif, -1},
      {128, "BSW_GE", FontLook::kSansSerif, kGerman},
      {129, "", FontLook::kSansSerif, -1},
      {1023, "", FontLook::kSansSerif, -1},
  };
  for (const Case& c : cases) {
    const FontFace face = FaceOfFont(c.id);
    EXPECT_EQ(face.name, c.name) << c.id;
    EXPECT_EQ(face.look, c.look) << c.id;
    EXPECT_EQ(face.language, c.language) << c.id;
    EXPECT_EQ(face.row < 0, c.name.empty()) << c.id;
  }
}

// Every row is found again by its own id: ids and names are unique, so a
// writer that lists the table (an RTF font table) and one that looks a font up
// agree on the row.
TEST(FontIdsTest, EveryRowIsItsOwnFont) {
  ASSERT_EQ(FontCount(), 35u);
  std::set<std::string_view> names;
  for (std::size_t row = 0; row < FontCount(); ++row) {
    const FontFace face = FaceOfRow(row);
    EXPECT_EQ(face.row, static_cast<int>(row));
    EXPECT_TRUE(names.insert(face.name).second) << face.name;
    EXPECT_TRUE(face.language == kEnglish || face.language == kGerman) << face.name;
  }
  EXPECT_EQ(FaceOfFont(3).row, 3);
  EXPECT_EQ(FaceOfFont(64).row, 28);
}

TEST(FontIdsTest, SystemFontOfEachLanguage) {
  EXPECT_EQ(FaceOfRow(SystemFontRow(kEnglish)).name, "BSW");
  EXPECT_EQ(FaceOfRow(SystemFontRow(kGerman)).name, "BSW_GE");
  EXPECT_EQ(FaceOfRow(SystemFontRow(kGerman)).language, kGerman);
}

TEST(FontIdsTest, FamiliesOfEachLook) {
  EXPECT_EQ(GenericFamily(FontLook::kSerif), "serif");
  EXPECT_EQ(GenericFamily(FontLook::kSansSerif), "sans-serif");
  EXPECT_EQ(GenericFamily(FontLook::kMonospace), "monospace");
  EXPECT_EQ(LookAlikeFamily(FontLook::kSerif), "Times New Roman");
  EXPECT_EQ(LookAlikeFamily(FontLook::kSansSerif), "Arial");
  EXPECT_EQ(LookAlikeFamily(FontLook::kMonospace), "Courier New");
}

}  // namespace
}  // namespace geos
