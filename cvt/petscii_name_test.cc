#include "cvt/petscii_name.h"

#include <gtest/gtest.h>

#include <string>

namespace geos {
namespace {

TEST(PetsciiNameTest, ShowsEachByteAsOneCharacter) {
  struct Case {
    std::string petscii;
    std::string text;
  };
  const Case cases[] = {
      {"TEST DISK", "test disk"},
      {"\xC2LADE\x5E\xD2UNNER.SID", "Blade~Runner.sid"},
      {"1981-1986\xA4\xD4H.SID", "1981-1986_Th.sid"},
      {" !\"#$%&'()*+,-./0123456789:;<=>?@", " !\"#$%&'()*+,-./0123456789:;<=>?@"},
      {"\x41\x5A\x5B\x5C\x5D\x5E\x5F", "az{|}~."},
      {"\x60\x61\x7A\x7B\x7C\x7D\x7E\x7F", "`AZ[\\]^_"},
      {"\xC0\xC1\xDA\xDB\xDF", "@AZ[_"},
      {"\xA0\xE0\xA4\xE4", "  __"},
      {std::string("\x00\x0A\x0D\x1F\x80\x8D\x9F", 7), "......."},
      {"\xA1\xA3\xA5\xBF\xE1\xE3\xE5\xFF", "........"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PetsciiToText(c.petscii), c.text) << c.text;
}

TEST(PetsciiNameTest, EveryByteGivesOnePrintableCharacter) {
  for (int b = 0; b < 256; ++b) {
    std::string text = PetsciiToText(std::string(1, static_cast<char>(b)));
    ASSERT_EQ(text.size(), 1u) << b;
    EXPECT_GE(static_cast<unsigned char>(text[0]), 0x20) << b;
    EXPECT_LE(static_cast<unsigned char>(text[0]), 0x7E) << b;
  }
}

}  // namespace
}  // namespace geos
