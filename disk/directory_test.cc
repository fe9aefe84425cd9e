#include "disk/directory.h"

#include <gtest/gtest.h>

#include <optional>

#include "disk/image.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tests/support/capture.h"
#include "tests/support/disk_builder.h"
#include "tests/support/slate_test.h"

namespace geos {
namespace {

using test::Bytes;
using test::DirPlace;
using test::DiskBuilder;
using test::Drive;
using test::Pattern;

// A slot as the walk handed it out: the folded name and the page it was found on.
struct Walked {
  std::string name;
  int page;
};

class DirectoryTest : public test::DiskImageTest {
 protected:
  // Opens the image, reads the header and walks every slot; returns the exit
  // code of that run (2 for a fatal end) with the entries seen until then.
  int Walk(const DiskBuilder& builder, std::vector<Walked>& seen, bool emptyToo = false) {
    Bytes bytes = builder.Build();
    header = DiskHeader{};
    return InFrame([&] {
      std::string fault;
      std::optional<DiskImage> image = DiskImage::FromBytes("w.d64", bytes, false, fault);
      if (!image) Fatal(fault);
      header = ReadDiskHeader(*image);
      DirectoryWalk walk = StartDirectory(*image, header);
      DirEntry entry;
      int16_t page;
      while (walk.NextDirEntry(entry, page)) {
        if (entry[0] == 0 && !emptyToo) continue;
        seen.push_back({DirEntryName(entry), page});
      }
    });
  }
  DiskHeader header;  // of the image walked last
};

std::string Named(int i) { return "F" + std::to_string(i); }

TEST_F(DirectoryTest, PlainDiskWalksFromTheHeadersPointerAtPage1) {
  DiskBuilder b;
  for (int i = 0; i < 10; ++i) b.AddPlain(Named(i), 0x82, Pattern(10));
  std::vector<Walked> seen;
  ASSERT_EQ(Walk(b, seen), 0) << out;
  ASSERT_EQ(seen.size(), 10u);
  EXPECT_EQ(seen[0].name, "F0");
  EXPECT_EQ(seen[0].page, 1);
  EXPECT_EQ(seen[7].page, 1);
  EXPECT_EQ(seen[8].page, 2);
  EXPECT_FALSE(header.isGeos);
  EXPECT_EQ(header.borderTrack, 0);
}

// A walk is a value of its own: two walks, over one image or two, go on
// each where it was.
TEST_F(DirectoryTest, WalksGoOnSideBySide) {
  DiskBuilder plain;
  for (int i = 0; i < 9; ++i) plain.AddPlain(Named(i), 0x82, Pattern(3));
  DiskBuilder geos;
  geos.Geos();
  geos.AddPlain("BORDER", 0x82, Pattern(3), DirPlace::kBorder);
  geos.AddPlain("G", 0x82, Pattern(3));
  std::string fault;
  std::optional<DiskImage> a = DiskImage::FromBytes("a.d64", plain.Build(), true, fault);
  std::optional<DiskImage> b = DiskImage::FromBytes("b.d64", geos.Build(), true, fault);
  ASSERT_TRUE(a && b) << fault;
  DiskHeader headerA = ReadDiskHeader(*a), headerB = ReadDiskHeader(*b);
  EXPECT_FALSE(headerA.isGeos);
  EXPECT_TRUE(headerB.isGeos);
  DirectoryWalk first = StartDirectory(*a, headerA);
  DirectoryWalk again = StartDirectory(*a, headerA);
  DirectoryWalk other = StartDirectory(*b, headerB);
  DirEntry entry;
  int16_t page;
  ASSERT_TRUE(first.NextDirEntry(entry, page));
  EXPECT_EQ(DirEntryName(entry), "F0");
  ASSERT_TRUE(other.NextDirEntry(entry, page));
  EXPECT_EQ(DirEntryName(entry), "BORDER");
  EXPECT_EQ(page, 0);
  ASSERT_TRUE(first.NextDirEntry(entry, page));
  EXPECT_EQ(DirEntryName(entry), "F1");
  ASSERT_TRUE(again.NextDirEntry(entry, page));
  EXPECT_EQ(DirEntryName(entry), "F0");
  int slots = 2;
  while (first.NextDirEntry(entry, page)) ++slots;
  EXPECT_EQ(slots, 16) << "two blocks of eight slots";
  EXPECT_FALSE(first.NextDirEntry(entry, page)) << "a walk that is over stays over";
  ASSERT_TRUE(again.NextDirEntry(entry, page));
  EXPECT_EQ(DirEntryName(entry), "F1");
}

TEST_F(DirectoryTest, EmptySlotsAreHandedOutToo) {
  DiskBuilder b;
  b.AddPlain("ONE", 0x82, Pattern(3));
  std::vector<Walked> seen;
  ASSERT_EQ(Walk(b, seen, true), 0) << out;
  // One entry and the seven empty slots after it in the only block.
  EXPECT_EQ(seen.size(), 8u);
}

TEST_F(DirectoryTest, BorderBlockComesFirstAsPage0AndItsOwnLinkIsIgnored) {
  DiskBuilder b;
  b.Geos();
  b.AddPlain("BORDER", 0x82, Pattern(3), DirPlace::kBorder);
  for (int i = 0; i < 9; ++i) b.AddPlain(Named(i), 0x82, Pattern(3));
  b.SetLink(b.BorderBlock(), {35, 16});  // would lead nowhere useful
  std::vector<Walked> seen;
  ASSERT_EQ(Walk(b, seen), 0) << out;
  ASSERT_EQ(seen.size(), 10u);
  EXPECT_EQ(seen[0].name, "BORDER");
  EXPECT_EQ(seen[0].page, 0);
  EXPECT_EQ(seen[1].page, 1);
  EXPECT_EQ(seen[9].name, "F8");
  EXPECT_EQ(seen[9].page, 2);
  EXPECT_TRUE(header.isGeos);
}

TEST_F(DirectoryTest, GeosDiskWithoutBorderPointerWalksLikeAPlainOne) {
  DiskBuilder b;
  b.Geos(false);
  b.Block({18, 0})[172] = 7;  // 0/7: track 0 means none
  b.AddPlain("A", 0x82, Pattern(3));
  std::vector<Walked> seen;
  ASSERT_EQ(Walk(b, seen), 0) << out;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].page, 1);
  EXPECT_TRUE(header.isGeos);
}

TEST_F(DirectoryTest, GeosMarkIsExact) {
  struct Case {
    const char* mark;
    bool isGeos;
  };
  const Case cases[] = {{"GEOS format V1.0", true},   {"GEOS format", true},
                        {"GEOS format V2.0 x", true}, {"geos format V1.0", false},
                        {"GEOS Format V1.0", false},  {"GEOS forma", false}};
  for (const Case& c : cases) {
    DiskBuilder b;
    b.Geos(false, c.mark);
    std::vector<Walked> seen;
    ASSERT_EQ(Walk(b, seen), 0) << out;
    EXPECT_EQ(header.isGeos, c.isGeos) << c.mark;
  }
}

TEST_F(DirectoryTest, HeaderFieldsAndDiskLine) {
  struct Case {
    Bytes name;  // 18 bytes of the header
    std::string expected;
  };
  Bytes sixteen = test::BytesOf("ABCDEFGHIJKLMNOP");
  Bytes withFill = sixteen;
  withFill.push_back(0xA0);
  withFill.push_back(0xA0);
  Bytes eighteen = test::BytesOf("ABCDEFGHIJKLMNOPQR");
  const Case cases[] = {{withFill, "ABCDEFGHIJKLMNOP"},
                        {eighteen, "ABCDEFGHIJKLMNOPQR"},
                        {test::BytesOf("ab\xa0"
                                       "cdefghijklmnopq"),
                         "ab"}};
  for (const Case& c : cases) {
    DiskBuilder b;
    b.Geos();
    auto h = b.Block({18, 0});
    std::copy(c.name.begin(), c.name.end(), h.begin() + 144);
    b.Id("X1");
    std::vector<Walked> seen;
    ASSERT_EQ(Walk(b, seen), 0) << out;
    EXPECT_EQ(header.name, c.expected);
    EXPECT_EQ(DiskLine(header, "dir/WORK.D64"),
              "GEOS disk \"" + c.expected + "\", X1, 2A <dir/WORK.D64>");
  }
  // A plain disk's name and ID are PETSCII: small letters at 0x41-0x5A,
  // capitals at 0x61-0x7A and 0xC1-0xDA; the padding after them goes.
  struct PlainCase {
    Bytes name;  // 16 bytes of the header
    Bytes id;
    std::string expected;
  };
  const PlainCase plainCases[] = {
      {test::BytesOf("Plain"), test::BytesOf("01"), "Disk \"pLAIN\", 01, 2A <work.D64>"},
      {{0xD0, 'L', 'A', 'I', 'N', ' ', 0x61, 0x5E, 0xA4, 0, 0},
       {'x', 0xA0},
       "Disk \"Plain A~_\", X, 2A <work.D64>"},
      {{0x93, 0x0D, 0x5F, 0xFF}, {0xA0, 'Q'}, "Disk \"....\",  q, 2A <work.D64>"},
  };
  for (const PlainCase& c : plainCases) {
    DiskBuilder plain;
    auto h = plain.Block({18, 0});
    std::fill(h.begin() + 144, h.begin() + 160, 0xA0);
    std::copy(c.name.begin(), c.name.end(), h.begin() + 144);
    std::copy(c.id.begin(), c.id.end(), h.begin() + 162);
    std::vector<Walked> seen;
    ASSERT_EQ(Walk(plain, seen), 0);
    EXPECT_FALSE(header.isGeos);
    EXPECT_EQ(DiskLine(header, "work"), c.expected);
  }
}

TEST_F(DirectoryTest, EntryNameFoldsShiftedLetters) {
  struct Case {
    Bytes raw;
    Bytes expected;
  };
  // 0xC0-0xDF drop by 0x60 (0xC8 to 0x68), 0xE0-0xFE by 0x40 (0xFE to 0xBE), and 0xFF becomes
  // 0x7E; lower codes stay. The fill byte is looked for before folding: a raw 0xA0 ends the name
  // and hides the 0x41 behind it, while 0xE0 folds to 0xA0 and the name goes on.
  const Case cases[] = {
      {{0xC8, 0x49, 0xDF, 0xFF, 0xA0, 0x41}, {0x68, 0x49, 0x7F, 0x7E}},
      {{0xE0, 0xFE, 0xC0, 0xBF, 0x7F}, {0xA0, 0xBE, 0x60, 0xBF, 0x7F}},
      {{0xA0}, {}},
  };
  for (const Case& c : cases) {
    DirEntry e{};
    // The rest of the name must be fill: a zero byte does not end a name and would be added to it.
    std::fill(e.begin() + dir::kName, e.begin() + dir::kName + dir::kNameLength, 0xA0);
    std::copy(c.raw.begin(), c.raw.end(), e.begin() + dir::kName);
    std::string name = DirEntryName(e);
    EXPECT_EQ(Bytes(name.begin(), name.end()), c.expected);
  }
  DirEntry full{};
  // No fill byte at all, so the length of 16 is what ends the name.
  for (int i = 0; i < 16; ++i) full[dir::kName + i] = static_cast<uint8_t>('a' + i);
  EXPECT_EQ(DirEntryName(full), "abcdefghijklmnop");
}

TEST_F(DirectoryTest, PageSelection) {
  PageSelection s;
  s.pageFlags[2] = s.pageFlags[3] = true;
  DiskHeader geos;
  geos.isGeos = true;
  s.allPages = AllPagesFor(geos, s);
  EXPECT_FALSE(s.allPages);
  for (int page = -1; page <= 41; ++page)
    EXPECT_EQ(PageSelected(s, page), page == 2 || page == 3) << page;
  s.allPages = AllPagesFor(DiskHeader{}, s);  // a plain disk ignores the page options
  for (int page = 0; page <= 41; ++page) EXPECT_TRUE(PageSelected(s, page)) << page;
  PageSelection none;
  none.allPages = AllPagesFor(geos, none);
  EXPECT_TRUE(PageSelected(none, 17));
}

TEST_F(DirectoryTest, FortyPagesAreWalkedAndTheFortyFirstIsTooBig) {
  for (bool border : {false, true}) {
    DiskBuilder ok;
    if (border) ok.Geos();
    ok.DirectoryBlocks(40);
    std::vector<Walked> seen;
    EXPECT_EQ(Walk(ok, seen, true), 0) << out;
    EXPECT_EQ(seen.size(), (border ? 41u : 40u) * 8);

    DiskBuilder big;
    if (border) big.Geos();
    big.DirectoryBlocks(41);
    seen.clear();
    EXPECT_EQ(Walk(big, seen, true), 2);
    EXPECT_EQ(out, "FATAL: directory too big\n");
    // The directory is read to its end first: no entry is handed out.
    EXPECT_TRUE(seen.empty());
  }
}

// A block reached a second time ends the walk before its first entry.
TEST_F(DirectoryTest, LoopingDirectoryEndsAsTooBig) {
  struct Case {
    const char* what;
    bool border;
    std::function<void(DiskBuilder&)> damage;
  };
  const Case cases[] = {
      {"back to the first", false,
       [](DiskBuilder& b) { b.SetLink(b.DirectoryChain()[2], b.DirectoryChain()[0]); }},
      {"onto itself", false,
       [](DiskBuilder& b) { b.SetLink(b.DirectoryChain()[0], b.DirectoryChain()[0]); }},
      {"back to the border block", true,
       [](DiskBuilder& b) { b.SetLink(b.DirectoryChain()[1], b.BorderBlock()); }},
  };
  for (const Case& c : cases) {
    DiskBuilder b;
    if (c.border) b.Geos();
    b.DirectoryBlocks(3);
    c.damage(b);
    std::vector<Walked> seen;
    out.clear();
    EXPECT_EQ(Walk(b, seen, true), 2) << c.what;
    EXPECT_EQ(out, "FATAL: directory too big\n") << c.what;
    EXPECT_TRUE(seen.empty()) << c.what;
  }
}

TEST_F(DirectoryTest, IllegalPointersAreFatal) {
  struct Case {
    const char* what;
    std::function<void(DiskBuilder&)> damage;
    std::string message;
  };
  const Case cases[] = {
      {"directory link",
       [](DiskBuilder& b) {
         b.SetLink({18, 1}, {18, 19});
       },
       "FATAL: illegal track and sector 18 19\n"},
      {"header pointer",
       [](DiskBuilder& b) {
         b.SetLink({18, 0}, {0, 1});
       },
       "FATAL: illegal track and sector 0 1\n"},
      {"border pointer",
       [](DiskBuilder& b) {
         b.Geos(false);
         b.Block({18, 0})[171] = 36;
         b.Block({18, 0})[172] = 0;
       },
       "FATAL: illegal track and sector 36 0\n"},
  };
  for (const Case& c : cases) {
    DiskBuilder b;
    c.damage(b);
    std::vector<Walked> seen;
    EXPECT_EQ(Walk(b, seen), 2) << c.what;
    EXPECT_EQ(out, c.message) << c.what;
  }
}

// A 1581 keeps its header on track 40 with the name, ID and DOS type at
// its own offsets; GEOS puts its mark and border pointer where it does on
// the 1541.
TEST_F(DirectoryTest, A1581HeaderAndItsGeosDirectory) {
  DiskBuilder b(Drive::k1581);
  b.Name("BIG DISK").Id("X1").Geos();
  b.AddPlain("BORDER", 0x82, Pattern(10), DirPlace::kBorder);
  for (int i = 0; i < 9; ++i) b.AddPlain(Named(i), 0x82, Pattern(10));
  std::vector<Walked> seen;
  ASSERT_EQ(Walk(b, seen), 0) << out;
  const DiskHeader& h = header;
  EXPECT_TRUE(h.isGeos);
  EXPECT_EQ(h.dirTrack, 40);
  EXPECT_EQ(h.dirSector, 3);
  EXPECT_EQ(h.borderTrack, b.BorderBlock().track);
  EXPECT_EQ(DiskLine(header, "WORK.D81"), "GEOS disk \"BIG DISK\", X1, 3D <WORK.D81>");
  ASSERT_EQ(seen.size(), 10u);
  EXPECT_EQ(seen[0].name, "BORDER");
  EXPECT_EQ(seen[0].page, 0);
  EXPECT_EQ(seen[1].name, "F0");
  EXPECT_EQ(seen[1].page, 1);
  EXPECT_EQ(seen[9].page, 2);
}

TEST_F(DirectoryTest, A1581DirectoryOfFortyPagesAndItsFaults) {
  DiskBuilder full(Drive::k1581);
  full.DirectoryBlocks(40);  // past the 37 blocks its track holds
  std::vector<Walked> seen;
  EXPECT_EQ(Walk(full, seen, true), 0) << out;
  EXPECT_EQ(seen.size(), 40u * 8);
  struct Case {
    const char* what;
    std::function<void(DiskBuilder&)> damage;
    std::string message;
  };
  const Case cases[] = {
      {"41 pages", [](DiskBuilder& b) { b.DirectoryBlocks(41); }, "FATAL: directory too big\n"},
      {"a loop",
       [](DiskBuilder& b) {
         b.DirectoryBlocks(2);
         b.SetLink(b.DirectoryChain()[1], b.DirectoryChain()[0]);
       },
       "FATAL: directory too big\n"},
      {"a link past the last track",
       [](DiskBuilder& b) {
         b.SetLink({40, 3}, {81, 0});
       },
       "FATAL: illegal track and sector 81 0\n"},
      {"a link past the last sector",
       [](DiskBuilder& b) {
         b.SetLink({40, 3}, {40, 40});
       },
       "FATAL: illegal track and sector 40 40\n"},
      {"a header pointer to track 0",
       [](DiskBuilder& b) {
         b.SetLink({40, 0}, {0, 3});
       },
       "FATAL: illegal track and sector 0 3\n"},
  };
  for (const Case& c : cases) {
    DiskBuilder b(Drive::k1581);
    c.damage(b);
    seen.clear();
    EXPECT_EQ(Walk(b, seen, true), 2) << c.what;
    EXPECT_EQ(out, c.message) << c.what;
  }
}

// A directory block that the copying program could not read ends the walk
// like a link to a sector that is not there.
TEST_F(DirectoryTest, BadDirectoryBlocksAreFatal) {
  struct Case {
    const char* what;
    Drive drive;
    std::function<void(DiskBuilder&)> damage;
    std::string message;
  };
  const Case cases[] = {
      {"first block", Drive::k1541,
       [](DiskBuilder& b) {
         b.ErrorByte({18, 1}, 4);
       },
       "FATAL: bad block 18 1 [4]\n"},
      {"second block", Drive::k1541,
       [](DiskBuilder& b) { b.DirectoryBlocks(2).ErrorByte(b.DirectoryChain()[1], 11); },
       "FATAL: bad block 18 2 [11]\n"},
      {"border block", Drive::k1541, [](DiskBuilder& b) { b.Geos().ErrorByte(b.BorderBlock(), 2); },
       "FATAL: bad block " + std::to_string(DiskBuilder().Geos().BorderBlock().track) + " 0 [2]\n"},
      {"first block of a 1581", Drive::k1581,
       [](DiskBuilder& b) {
         b.ErrorByte({40, 3}, 23);
       },
       "FATAL: bad block 40 3 [23]\n"},
  };
  for (const Case& c : cases) {
    DiskBuilder b(c.drive);
    c.damage(b);
    std::vector<Walked> seen;
    EXPECT_EQ(Walk(b, seen, true), 2) << c.what;
    EXPECT_EQ(out, c.message) << c.what;
  }
}

}  // namespace
}  // namespace geos
