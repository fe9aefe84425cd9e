#include "tools/common/whole_name.h"

#include <gtest/gtest.h>

namespace geos {
namespace {

// Names as a disk stores them and the host names they become: letters in
// their case, a blank as "_", what a Linux name cannot hold (or "_" and
// "%" themselves, a leading ".") escaped; and back to the same bytes.
TEST(WholeName, EveryNameComesBackAsItWas) {
  struct Case {
    std::string bytes;
    NameCharset charset;
    std::string host;
  };
  const Case cases[] = {
      {"GAME", NameCharset::kPetscii, "GAME"},
      // "Blade^Runner.sid" typed on a C64 in its second character set.
      {"\xC2LADE\x5E\xD2UNNER.SID", NameCharset::kPetscii, "bLADE^rUNNER.SID"},
      {"MY GAME", NameCharset::kPetscii, "MY_GAME"},
      {"A/B%C_D", NameCharset::kPetscii, "A%2FB%25C%5FD"},
      {".HIDDEN.", NameCharset::kPetscii, "%2EHIDDEN."},
      {"*?[]\\", NameCharset::kPetscii, "*?[]\\"},
      {std::string("\x00\x0D\x60\x7B\xA0\xFF", 6), NameCharset::kPetscii, "%00%0D%60%7B%A0%FF"},
      {"", NameCharset::kPetscii, "%A0"},
      {"1234567890123456", NameCharset::kPetscii, "1234567890123456"},
      {"Paint {1}", NameCharset::kGeos, "Paint_{1}"},
      {"\xC1"
       "a",
       NameCharset::kGeos, "%C1a"},
      {"\x61\xC1", NameCharset::kPetscii, "%61a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeHostName(c.bytes, c.charset), c.host) << c.host;
    EXPECT_EQ(NameOfWholeHostName(c.host, c.charset), c.bytes) << c.host;
  }
}

// Every byte of every position comes back, in both sets.
TEST(WholeName, EveryByteRoundTrips) {
  for (NameCharset charset : {NameCharset::kPetscii, NameCharset::kGeos}) {
    for (int b = 0; b < 256; ++b) {
      if (b == 0xA0) continue;  // padding at the end is no character
      std::string bytes = {'X', static_cast<char>(b)};
      std::string leading = {static_cast<char>(b), 'X'};
      for (const std::string& name : {bytes, leading}) {
        std::string host = WholeHostName(name, charset);
        EXPECT_EQ(host.find('/'), std::string::npos) << b;
        EXPECT_NE(host[0], '.') << b;
        EXPECT_EQ(NameOfWholeHostName(host, charset), name) << b;
      }
    }
  }
}

TEST(WholeName, WhatNoWholeNameHoldsIsRefused) {
  for (const char* host : {"A%4", "A%", "%G1", "caf\xC3\xA9", "a~b", "A`B"}) {
    EXPECT_EQ(NameOfWholeHostName(host, NameCharset::kPetscii), std::nullopt) << host;
  }
  EXPECT_EQ(NameOfWholeHostName("a~b", NameCharset::kGeos), std::string("a~b"));
}

}  // namespace
}  // namespace geos
