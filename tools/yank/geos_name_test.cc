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
  // The cut to eight comes before the replacement, so "a.b/c:d*e" loses its e and gives AXBXCXDX.
  // Code 0x7F passes the first filter and becomes the five characters {127}, all of them allowed.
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
    NameCharset shown;
    int language;
    std::string raw, text, geosText, hostBase;
  };
  constexpr NameCharset kGeos = NameCharset::kGeos;
  constexpr NameCharset kPetscii = NameCharset::kPetscii;
  const Case cases[] = {
      {test::BytesOf("Paint Drivers"), kGeos, kEnglish, "Paint Drivers", "Paint Drivers",
       "Paint Drivers", "PAINT_DR"},
      {{0xD0, 'A', 'I', 'N', 'T'}, kGeos, kEnglish, "pAINT", "pAINT", "pAINT", "PAINT"},
      {test::BytesOf("a\x01"
                     "b"),
       kGeos, kEnglish,
       "a\x01"
       "b",
       "a^^Ab", "a^^Ab", "AXB"},
      {test::BytesOf("x[y"), kGeos, kEnglish, "x[y", "x[y", "x[y", "XXY"},
      {test::BytesOf("x[y"), kGeos, kGerman, "x[y", "x\x8Ey", "x\x8Ey", "XXY"},
      {test::BytesOf("ABCDEFGHIJKLMNOP"), kGeos, kEnglish, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP",
       "ABCDEFGHIJKLMNOP", "ABCDEFGH"},
      {{}, kGeos, kEnglish, "", "", "", "_"},
      // A plain disk's names are PETSCII: shown one character a byte, in
      // either language; the GEOS reading and the host name stay.
      {{0xD0, 'A', 'I', 'N', 'T'}, kPetscii, kEnglish, "pAINT", "Paint", "pAINT", "PAINT"},
      {test::BytesOf("1981-1986\xA4\xD4H.SID"), kPetscii, kEnglish, "1981-1986\xA4tH.SID",
       "1981-1986_Th.sid", "1981-1986{164}tH.SID", "1981-198"},
      {test::BytesOf("a\x01[\x5E"), kPetscii, kGerman, "a\x01[\x5E", "A.{~", "a^^A\x8E^", "AXX^"},
      {{'A', 'B', 0xA0, 'C'}, kPetscii, kEnglish, "AB", "ab", "AB", "AB"},
      {{}, kPetscii, kEnglish, "", "", "", "_"},
  };
  for (const Case& c : cases) {
    DirEntry entry{};
    std::fill(entry.begin() + dir::kName, entry.begin() + dir::kName + dir::kNameLength,
              dir::kNameFill);
    std::copy(c.field.begin(), c.field.end(), entry.begin() + dir::kName);
    SetLanguage(c.language);
    GeosName name = DecodeGeosName(entry, c.shown);
    EXPECT_EQ(name.raw, c.raw) << c.raw;
    EXPECT_EQ(name.text, c.text) << c.raw;
    EXPECT_EQ(name.geosText, c.geosText) << c.raw;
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
