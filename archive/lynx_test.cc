#include "archive/lynx.h"

#include <gtest/gtest.h>

#include "tests/support/lynx_builder.h"

namespace geos {
namespace {

using test::Bytes;
using test::LynxBuilder;
using test::Pattern;
using namespace std::string_view_literals;

// A name of the full 16 bytes has no fill: find then gives npos and substr the whole name.
std::string NameOf(const LynxEntry& e) {
  std::string name(e.name.begin(), e.name.end());
  return name.substr(0, name.find('\xA0'));
}

// The offset counts from the start of the archive. The entry must be without fault, as its range
// is then known to lie within the bytes.
Bytes DataOf(const Bytes& archive, const LynxEntry& e) {
  return Bytes(archive.begin() + static_cast<std::ptrdiff_t>(e.offset),
               archive.begin() + static_cast<std::ptrdiff_t>(e.offset + e.size));
}

LynxBuilder ThreeFiles() {
  LynxBuilder b;
  b.Add({"HELLO", 'P', Pattern(602, 1)})
      .Add({"DATA", 'S', Pattern(254, 2)})
      .Add({"U", 'U', Pattern(10, 3)});
  return b;
}

TEST(lynx, ReadsEveryFileOnItsBlocks) {
  struct Case {
    const char* what;
    LynxBuilder builder;
  };
  std::vector<Case> cases = {
      {"as cbmconvert writes it", ThreeFiles()},
      {"a blank after each number", ThreeFiles().BlankAfterNumbers()},
      {"without the BASIC program", ThreeFiles().WithoutProgram()},
      {"the last file padded", ThreeFiles().PadLastFile()},
  };
  for (Case& c : cases) {
    Bytes archive = c.builder.Build();
    ASSERT_TRUE(IsLynx(archive)) << c.what;
    LynxDirectory dir = ReadLynx(archive);
    EXPECT_EQ(dir.fault, "") << c.what;
    ASSERT_EQ(dir.entries.size(), 3u) << c.what;
    const std::pair<std::string, uint8_t> expected[] = {{"HELLO", 2}, {"DATA", 1}, {"U", 3}};
    for (std::size_t k = 0; k < 3; ++k) {
      const LynxEntry& e = dir.entries[k];
      EXPECT_EQ(e.fault, "") << c.what << k;
      EXPECT_EQ(NameOf(e), expected[k].first) << c.what;
      EXPECT_EQ(e.cbmType, expected[k].second) << c.what;
      EXPECT_EQ(DataOf(archive, e),
                Pattern(std::vector<std::size_t>{602, 254, 10}[k], static_cast<uint8_t>(k + 1)))
          << c.what << k;
    }
  }
}

TEST(lynx, ARelativeFileLeavesItsSideSectorsOut) {
  for (std::size_t size : {std::size_t{300}, std::size_t{120 * 254}, std::size_t{121 * 254 + 1}}) {
    Bytes archive = LynxBuilder()
                        .Add({"REL", 'R', Pattern(size, 4), 40})
                        .Add({"NEXT", 'S', Pattern(5, 5)})
                        .Build();
    LynxDirectory dir = ReadLynx(archive);
    ASSERT_EQ(dir.entries.size(), 2u) << size;
    EXPECT_EQ(dir.entries[0].cbmType, 4);
    EXPECT_EQ(DataOf(archive, dir.entries[0]), Pattern(size, 4)) << size;
    EXPECT_EQ(DataOf(archive, dir.entries[1]), Pattern(5, 5)) << size;
  }
}

TEST(lynx, DamageIsNamedAndKeepsTheSoundEntries) {
  struct Case {
    const char* what;
    LynxBuilder builder;
    std::size_t entries;
    std::vector<std::string> entryFaults;
    std::string fault;
  };
  std::vector<Case> cases = {
      {"an unknown type letter",
       ThreeFiles().Field(1, 2, "X"),
       3,
       {"", "damaged Lynx entry [type]", ""},
       ""},
      {"a last block of 0 bytes",
       ThreeFiles().Field(0, 3, " 1"),
       3,
       {"damaged Lynx entry [last block]", "", ""},
       ""},
      {"a last block of 255 bytes",
       ThreeFiles().Field(0, 3, " 256"),
       3,
       {"damaged Lynx entry [last block]", "", ""},
       ""},
      {"no blocks", ThreeFiles().Field(2, 1, " 0"), 3, {"", "", "damaged Lynx entry [size]"}, ""},
      {"a file running past the end",
       ThreeFiles().Field(2, 1, " 2"),
       3,
       {"", "", "damaged Lynx entry [past the end]"},
       ""},
      {"a size that is no number",
       ThreeFiles().Field(1, 1, " 1X"),
       1,
       {""},
       "damaged Lynx directory [entry 2]"},
      {"more entries counted than there are",
       ThreeFiles().Count(" 5"),
       3,
       {"", "", ""},
       "damaged Lynx directory [entry 4]"},
      {"a count that is no number",
       ThreeFiles().Count("many"),
       0,
       {},
       "damaged Lynx directory [count]"},
      {"a directory longer than its blocks",
       ThreeFiles().DirectoryBlocks(" 0  *LYNX*"),
       0,
       {},
       "damaged Lynx directory [blocks]"},
      {"directory blocks past the end",
       ThreeFiles().DirectoryBlocks(" 90  *LYNX*"),
       0,
       {},
       "damaged Lynx directory [blocks]"},
      {"files packed without padding",
       ThreeFiles().Packed(),
       0,
       {},
       "Lynx archive not aligned [blocks]"},
  };
  for (Case& c : cases) {
    LynxDirectory dir = ReadLynx(c.builder.Build());
    EXPECT_EQ(dir.fault, c.fault) << c.what;
    ASSERT_EQ(dir.entries.size(), c.entries) << c.what;
    for (std::size_t k = 0; k < c.entryFaults.size(); ++k)
      EXPECT_EQ(dir.entries[k].fault, c.entryFaults[k]) << c.what << k;
  }
}

TEST(lynx, EveryCutKeepsWithinTheBytes) {
  Bytes archive = ThreeFiles().Build();
  // The cut 866 bytes past the directory has just the length of packed files and is refused
  // without entries, so the first check has to allow for an empty list.
  for (std::size_t size = 0; size < archive.size(); ++size) {
    std::span<const uint8_t> cut(archive.data(), size);
    LynxDirectory dir = ReadLynx(cut);
    for (const LynxEntry& e : dir.entries) {
      if (e.fault.empty()) {
        EXPECT_LE(e.offset + e.size, size) << size;
      }
    }
    // The last file loses its data first: it is refused, the others not.
    if (size > archive.size() - 10) {
      ASSERT_EQ(dir.entries.size(), 3u);
      EXPECT_EQ(dir.entries[2].fault, "damaged Lynx entry [past the end]");
      EXPECT_EQ(dir.entries[1].fault, "");
    }
  }
}

TEST(lynx, OtherBytesAreNoLynxArchive) {
  EXPECT_FALSE(IsLynx(Bytes{}));
  EXPECT_FALSE(IsLynx(Bytes(174848, 0)));
  // The sv suffix keeps the zero bytes, at which a plain C string would end.
  EXPECT_FALSE(IsLynx(test::BytesOf("\x01\x08\x00\x00\r 1  *ARCHIVE*\r"sv)));
  EXPECT_TRUE(IsLynx(test::BytesOf("\x01\x08\x00\x00\r 1  *lynx xv*\r"sv)));
  EXPECT_EQ(ReadLynx(Bytes(300, 0x41)).fault, "damaged Lynx directory [signature]");
}

}  // namespace
}  // namespace geos
