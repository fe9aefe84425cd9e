#include "tools/yank/geos_name.h"

#include <gtest/gtest.h>

#include "frame/text.h"
#include "tests/support/cvt_builder.h"

namespace geos {
namespace {

TEST(GeosNameTest, MakesShortSafeUpperCaseNames) {
  struct Case {
    std::string name;
    int language;
    std::string expected;
  };
  const Case cases[] = {
      {"Paint Drivers", kEnglish, "PAINT_DR.CVT"},
      {"abc", kEnglish, "ABC.CVT"},
      {"a.b/c:d*e", kEnglish, "AXBXCXDX.CVT"},
      {"../../etc", kEnglish, "XXXXXXET.CVT"},
      {"x\x01y\x90z", kEnglish, "XXYXZ.CVT"},
      {"!#$%&'()", kEnglish, "!#$%&'().CVT"},
      {"-^_`{}~@", kEnglish, "-^_`{}~@.CVT"},
      {"\"+,;<=>?", kEnglish, "XXXXXXXX.CVT"},
      {"[\\]|", kEnglish, "XXXX.CVT"},
      {"[\\]|@", kGerman, "XXXXX.CVT"},
      {"", kEnglish, "_.CVT"},  // never a hidden file
      {"\x7f", kEnglish, "{127}.CVT"},
  };
  for (const Case& c : cases) {
    SetLanguage(c.language);
    EXPECT_EQ(DosFileName(c.name, ".CVT"), c.expected) << c.name;
  }
  SetLanguage(kEnglish);
  EXPECT_EQ(DosFileName("program", ".PRG"), "PROGRAM.PRG");
}

TEST(GeosNameTest, DecodedOnceWithItsHostForms) {
  struct Case {
    test::Bytes field;  // the name bytes of the entry, filled with 0xA0
    int language;
    std::string raw, text, hostBase;
  };
  const Case cases[] = {
      {test::BytesOf("Paint Drivers"), kEnglish, "Paint Drivers", "Paint Drivers", "PAINT_DR"},
      {{0xD0, 'A', 'I', 'N', 'T'}, kEnglish, "pAINT", "pAINT", "PAINT"},
      {test::BytesOf("a\x01"
                     "b"),
       kEnglish,
       "a\x01"
       "b",
       "a^^Ab", "AXB"},
      {test::BytesOf("x[y"), kEnglish, "x[y", "x[y", "XXY"},
      {test::BytesOf("x[y"), kGerman, "x[y", "x\x8Ey", "XXY"},
      {test::BytesOf("ABCDEFGHIJKLMNOP"), kEnglish, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP",
       "ABCDEFGH"},
      {{}, kEnglish, "", "", "_"},
  };
  for (const Case& c : cases) {
    DirEntry entry{};
    std::fill(entry.begin() + dir::kName, entry.begin() + dir::kName + dir::kNameLength,
              dir::kNameFill);
    std::copy(c.field.begin(), c.field.end(), entry.begin() + dir::kName);
    SetLanguage(c.language);
    GeosName name = DecodeGeosName(entry);
    EXPECT_EQ(name.raw, c.raw) << c.raw;
    EXPECT_EQ(name.text, c.text) << c.raw;
    EXPECT_EQ(name.hostBase, c.hostBase) << c.raw;
  }
  SetLanguage(kEnglish);
}

TEST(GeosNameTest, NumberedNamesKeepTheirLength) {
  struct Case {
    std::string base;
    int number;
    std::string expected;
  };
  const Case cases[] = {
      {"PAINT_DR", 1, "PAINT_D1"},
      {"PAINT_DR", 9, "PAINT_D9"},
      {"PAINT_DR", 10, "PAINT_10"},
      {"AB", 3, "A3"},
      {"A", 12, "12"},
      {"", 1, "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberedHostBase(c.base, c.number), c.expected) << c.base;
}

}  // namespace
}  // namespace geos
