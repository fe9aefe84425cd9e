#include "tools/stash/cbm_name.h"

#include <gtest/gtest.h>

namespace geos {
namespace {

TEST(cbm_name, PetsciiOfHostText) {
  struct Case {
    std::string host;
    std::optional<std::string> petscii;
  } cases[] = {
      {"GAME", "GAME"},
      {"game", "GAME"},
      {"Game 2", "GAME 2"},
      {"MY_GAME", "MY GAME"},
      {"a-b+c=1!", "A-B+C=1!"},
      {"{}~@[", "{}~@["},
      {"caf\xc3\xa9", std::nullopt},
      {"tab\there", std::nullopt},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PetsciiOf(c.host), c.petscii) << c.host;
}

TEST(cbm_name, PlainFileTypeAndName) {
  struct Case {
    std::string host;
    uint8_t type;
    std::string name;
    std::string error;
  } cases[] = {
      {"game.prg", 0x82, "GAME", ""},
      {"dir/NOTES.SEQ", 0x81, "NOTES", ""},
      {"data.Usr", 0x83, "DATA", ""},
      {"readme.txt", 0x82, "README.TXT", ""},
      {"noextension", 0x82, "NOEXTENSION", ""},
      {".prg", 0x82, ".PRG", ""},
      {"sixteen_chars_xx.prg", 0x82, "SIXTEEN CHARS XX", ""},
      {"seventeen_chars_x.prg", 0x82, "", "name longer than 16 characters"},
      {"records.rel", 0x82, "", "REL files are not supported"},
      {"b\xe4r.prg", 0x82, "", "no Commodore name for this name"},
      {"back\\slash.prg", 0x82, "BACK\\SLASH", ""},
  };
  // The error is compared for every case, type and name only where none is expected. The names of
  // 16 and 17 characters sit on either side of the length limit, counted without ".prg".
  for (const Case& c : cases) {
    PlainFileName n = PlainFileNameOf(c.host);
    EXPECT_EQ(n.error, c.error) << c.host;
    if (c.error.empty()) {
      EXPECT_EQ(n.cbmType, c.type) << c.host;
      EXPECT_EQ(n.name, c.name) << c.host;
    }
  }
}

TEST(cbm_name, DefaultDiskNameAndId) {
  EXPECT_EQ(DefaultDiskName("work/apps.d64"), "APPS");
  EXPECT_EQ(DefaultDiskName("a_very_long_image_name.d81"), "A VERY LONG IMAG");
  // The accented letter is two bytes in UTF-8, hence two dashes.
  EXPECT_EQ(DefaultDiskName("d\xc3\xa9mo.d64"), "D--MO");
  std::string id = DefaultDiskId("apps.d64");
  EXPECT_EQ(id.size(), 2u);
  // Neither the folder nor the case of the letters may change the ID.
  EXPECT_EQ(id, DefaultDiskId("dir/APPS.D64"));
  EXPECT_NE(id, DefaultDiskId("games.d64"));
}

}  // namespace
}  // namespace geos
