#include "tools/fontin/fontin.h"

#include <gtest/gtest.h>

namespace geos {
namespace {

TEST(Fontin, IdOfANameIsTheTablesOrAStableOneAboveIt) {
  EXPECT_EQ(FontIdOfName("Roma"), 3);
  EXPECT_EQ(FontIdOfName("roma"), 3);
  EXPECT_EQ(FontIdOfName("BSW_GE"), 128);
  // FNV-1a of "Terminus" is 0x2E1E4E8B: 256 + that modulo 768.
  uint32_t hash = 2166136261u;
  for (char c : std::string("Terminus")) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  EXPECT_EQ(FontIdOfName("Terminus"), 256 + hash % 768);
  for (const char* name : {"a", "Terminus", "Lat15-Fixed16", "Unnamed", "x y z"}) {
    EXPECT_GE(FontIdOfName(name), 256) << name;
    EXPECT_LE(FontIdOfName(name), 1023) << name;
  }
  EXPECT_NE(FontIdOfName("Terminus"), FontIdOfName("terminus"));
}

TEST(Fontin, NamesOfFamiliesFilesAndOutputs) {
  struct Case {
    std::string in, out;
  };
  const Case geosNames[] = {{"Terminus", "Terminus"},
                            {"  DejaVu Sans Mono Bold  ", "DejaVu Sans Mono"},
                            {"Caf\xC3\xA9", "Caf__"},
                            {"   ", "Unnamed"},
                            {"", "Unnamed"}};
  for (const Case& c : geosNames) EXPECT_EQ(GeosNameOf(c.in), c.out) << c.in;
  EXPECT_EQ(GeosNameOf(" Lat15-TerminusBold14 ", std::string::npos), "Lat15-TerminusBold14");
  const Case families[] = {{"/usr/share/consolefonts/Lat15-Terminus16.psf.gz", "Lat15-Terminus16"},
                           {"dir/font.PSFU", "font"},
                           {"a.b.bdf", "a.b"},
                           {"plain", "plain"}};
  for (const Case& c : families) EXPECT_EQ(FamilyOfFileName(c.in), c.out) << c.in;
  const Case outputs[] = {{"Roma", "Roma.CVT"},
                          {"My Font/2", "My_Font_2.CVT"},
                          {"-x", "_x.CVT"},
                          {".hidden", "_hidden.CVT"}};
  for (const Case& c : outputs) EXPECT_EQ(OutputNameOf(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace geos
