#include "input/input.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/files.h"
#include "input/archive_kind.h"
#include "input/kinds.h"
#include "tests/support/archive_maker.h"
#include "tests/support/cmd_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/gcr_builder.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/lynx_builder.h"
#include "tests/support/runner.h"

namespace geos {
namespace {

using test::Bytes;
using test::CvtBuilder;
using test::GzipMember;
using test::Pattern;

Bytes Flipped(Bytes bytes, std::size_t at) {
  bytes.at(at) ^= 0x55;
  return bytes;
}

const InputKind* const kNone = nullptr;

TEST(input, EveryKindIsToldApartBareAndGzipped) {
  const Bytes cvt = CvtBuilder().Name("Letter").Chain(0, Pattern(300, 1)).Build();
  const Bytes image = test::DiskBuilder().Name("WORK").Build();
  const Bytes pc64 = test::Pc64File("LETTER", cvt);
  const Bytes lynx = test::LynxBuilder().Add({"A", 'P', Pattern(300, 2)}).Build();
  // The size of an image, but no header where the drive keeps it.
  const Bytes imageSized(174848, 0x11);
  const Bytes gzipped = GzipMember(cvt);
  const Bytes g64 = test::GcrBuilder::G64(image).Build();
  const Bytes g71 = test::GcrBuilder::G71(test::DiskBuilder(test::Drive::k1571).Build()).Build();
  const Bytes d1m = test::CmdBuilder(test::CmdFd::kD1M).Build();
  const Bytes dnp = test::NativeBuilder(512).Build();
  Bytes d81Of81 = test::DiskBuilder(test::Drive::k1581).Build();
  d81Of81.resize(d1m.size(), 0);
  struct Case {
    const char* what;
    Bytes bytes;
    InputKinds kinds;
    const InputKind* kind;
    Bytes expected;
    bool gzipped;
  };
  const Case cases[] = {
      {"a converted file", cvt, kConvertedFileKinds, &kConvertedInput, cvt, false},
      {"a gzipped converted file", gzipped, kConvertedFileKinds, &kConvertedInput, cvt, true},
      {"a PC64 file, header kept", pc64, kConvertedFileKinds, &kPc64Input, pc64, false},
      {"a gzipped PC64 file", GzipMember(pc64), kConvertedFileKinds, &kPc64Input, pc64, true},
      {"an image to a converted-file tool", image, kConvertedFileKinds, kNone, image, false},
      {"an image", image, kDiskImageKinds, &kDiskImageInput, image, false},
      {"a gzipped image", GzipMember(image), kDiskImageKinds, &kDiskImageInput, image, true},
      {"an image among YANK's kinds", image, kCollectionKinds, &kDiskImageInput, image, false},
      {"an image's size without its header", imageSized, kCollectionKinds, kNone, imageSized,
       false},
      {"a G64 file, as it is", g64, kDiskImageKinds, &kGcrImageInput, g64, false},
      {"a gzipped G71 file", GzipMember(g71), kDiskImageKinds, &kGcrImageInput, g71, true},
      {"a G64 file among YANK's kinds", g64, kCollectionKinds, &kGcrImageInput, g64, false},
      {"a G64 file to a converted-file tool", g64, kConvertedFileKinds, kNone, g64, false},
      {"a D1M", d1m, kDiskImageKinds, &kCmdImageInput, d1m, false},
      {"a gzipped DNP among YANK's kinds", GzipMember(dnp), kCollectionKinds, &kCmdImageInput, dnp,
       true},
      {"a D1M's size without a system partition", d81Of81, kCollectionKinds, &kDiskImageInput,
       d81Of81, false},
      {"a Lynx archive", lynx, kCollectionKinds, &kLynxInput, lynx, false},
      {"a PC64 file to YANK", pc64, kCollectionKinds, &kPc64Input, pc64, false},
      {"gzip in gzip: one layer only", GzipMember(gzipped), kConvertedFileKinds, kNone, gzipped,
       true},
      {"none of them", Pattern(1000, 3), kCollectionKinds, kNone, Pattern(1000, 3), false},
      {"nothing", {}, kCollectionKinds, kNone, {}, false},
  };
  for (const Case& c : cases) {
    Input got = TellInputBytes("IN", c.bytes, c.kinds);
    EXPECT_EQ(got.fault, "") << c.what;
    EXPECT_EQ(got.kind, c.kind) << c.what << ": " << (got.kind ? got.kind->name : "none");
    EXPECT_EQ(got.bytes, c.expected) << c.what;
    EXPECT_EQ(got.size, static_cast<int64_t>(c.expected.size())) << c.what;
    EXPECT_EQ(got.gzipped, c.gzipped) << c.what;
    EXPECT_EQ(got.name, "IN") << c.what;
  }
}

TEST(input, AFaultyGzipLayerGivesItsFaultAndNoBytes) {
  const Bytes member = GzipMember(Pattern(5000, 4));
  struct Case {
    const char* what;
    Bytes bytes;
    std::string fault;
  };
  const Case cases[] = {
      {"a wrong checksum", Flipped(member, member.size() - 6),
       "corrupt gzip data [incorrect data check]"},
      {"cut short", Bytes(member.begin(), member.end() - 9), "corrupt gzip data [truncated]"},
      {"a bomb", GzipMember(Bytes(std::size_t{20} << 20, 0), 9),
       "gzip data too large [more than 16 MiB]"},
  };
  for (const Case& c : cases) {
    for (InputKinds kinds : {InputKinds(kConvertedFileKinds), InputKinds(kCollectionKinds)}) {
      Input got = TellInputBytes("IN", c.bytes, kinds);
      EXPECT_EQ(got.fault, c.fault) << c.what;
      EXPECT_TRUE(got.bytes.empty()) << c.what;
      EXPECT_EQ(got.members, nullptr) << c.what;
    }
  }
}

TEST(input, OpenInputTriesTheNameThenWithGz) {
  test::TempDir dir;
  const Bytes cvt = CvtBuilder().Chain(0, Pattern(30, 1)).Build();
  test::WriteBytes(dir / "PLAIN.D64", Pattern(300, 1));
  test::WriteBytes(dir / "disk.d64.gz", GzipMember(Pattern(400, 2)));
  test::WriteBytes(dir / "BOTH.CVT", Pattern(10, 3));
  test::WriteBytes(dir / "BOTH.CVT.GZ", GzipMember(Pattern(20, 4)));
  struct Case {
    std::string name;
    std::string found;  // empty: nothing opens
    Bytes bytes;
  };
  const Case cases[] = {
      {"PLAIN.D64", "PLAIN.D64", Pattern(300, 1)},
      {"DISK.D64", "disk.d64.gz", Pattern(400, 2)},  // case-blind, as every open
      {"DISK.D64.GZ", "disk.d64.gz", Pattern(400, 2)},
      {"BOTH.CVT", "BOTH.CVT", Pattern(10, 3)},  // the name itself comes first
      {"DISK.D64.", "", {}},                     // an exact name gets nothing added
      {"NONE.D64", "", {}},
  };
  for (const Case& c : cases) {
    Input got = OpenInput(dir / c.name, kConvertedFileKinds);
    EXPECT_EQ(got.found, !c.found.empty()) << c.name;
    EXPECT_EQ(got.fault, "") << c.name;
    if (c.found.empty()) continue;
    EXPECT_EQ(got.name, dir / c.found) << c.name;
    EXPECT_EQ(got.bytes, c.bytes) << c.name;
    EXPECT_NE(got.host, nullptr) << c.name << ": kept open while the input is used";
  }
}

// One input is never larger than the bound, whatever its kind; the file is
// not read at all (a sparse file: its size costs no disk space).
TEST(input, AFileBeyondTheBoundIsRefusedUnread) {
  test::TempDir dir;
  struct Case {
    const char* what;
    Bytes start;
  };
  const Case cases[] = {
      {"a PC64 file", test::Pc64File("BIG", CvtBuilder().Chain(0, Pattern(30)).Build())},
      {"a converted file", CvtBuilder().Chain(0, Pattern(30)).Build()},
      {"a Lynx archive", test::LynxBuilder().Add({"A", 'P', Pattern(300, 2)}).Build()},
      {"none of them", Pattern(100, 5)},
  };
  for (const Case& c : cases) {
    test::WriteBytes(dir / "big", c.start);
    std::filesystem::resize_file(dir / "big", std::uintmax_t{600} << 20);
    Input got = OpenInput(dir / "big", kCollectionKinds);
    EXPECT_EQ(got.fault, kInputTooLarge) << c.what;
    EXPECT_TRUE(got.tooLarge) << c.what;
    EXPECT_TRUE(got.bytes.empty()) << c.what;
    EXPECT_EQ(got.size, int64_t{600} << 20) << c.what;
  }
}

struct Walk {
  std::vector<ArchiveMember> members;
  std::string fault;
};
Walk WalkMembers(Input& input) {
  Walk walk;
  ArchiveMember m;
  while (input.members && input.members->Next(m, walk.fault)) {
    walk.members.push_back(m);
    if (!walk.fault.empty()) break;
  }
  return walk;
}

// A .tar.gz: the gzip layer is the suite's, checked before any member is
// handed out, within the bound (in memory) and beyond it (checked in a
// first pass, then read again as the tar is read).
TEST(input, ATarGzIsCheckedBeforeItsMembersAreRead) {
  test::TempDir dir;
  const test::Members small = {{"ONE.D64", Pattern(174848, 1)}, {"TWO.CVT", Pattern(900, 2)}};
  const test::Members large = {{"HUGE", Bytes(std::size_t{17} << 20, 0)},
                               {"SMALL", Pattern(10, 3)}};
  for (const test::Members* members : {&small, &large}) {
    std::string tar = dir / "a.tar";
    ASSERT_TRUE(test::MakeArchive(test::ArchiveKind::kTar, tar, *members));
    const Bytes packed = GzipMember(test::ReadBytes(tar));
    test::WriteBytes(dir / "good.tgz", packed);
    Input good = OpenInput(dir / "good.tgz", kCollectionKinds);
    ASSERT_EQ(good.fault, "");
    EXPECT_EQ(good.kind, &kArchiveInput);
    EXPECT_TRUE(good.gzipped);
    Walk walk = WalkMembers(good);
    EXPECT_EQ(walk.fault, "");
    ASSERT_EQ(walk.members.size(), members->size());
    EXPECT_EQ(walk.members[1].data, (*members)[1].second);
    EXPECT_EQ(walk.members[0].data.empty(), members == &large);

    // The trailer's CRC and length changed, and for the small one a byte of
    // the data (in a long run of zeros a changed byte may still unpack to
    // the same zeros, and gzip -t finds nothing either).
    std::vector<std::size_t> flips = {packed.size() - 6, packed.size() - 2};
    if (members == &small) flips.push_back(packed.size() / 2);
    for (std::size_t at : flips) {
      test::WriteBytes(dir / "bad.tgz", Flipped(packed, at));
      Input bad = OpenInput(dir / "bad.tgz", kCollectionKinds);
      EXPECT_EQ(bad.fault.rfind("corrupt gzip data [", 0), 0u) << at << ": " << bad.fault;
      EXPECT_EQ(bad.members, nullptr) << at;
    }
  }
}

}  // namespace
}  // namespace geos
