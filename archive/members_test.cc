#include "archive/members.h"

#include <gtest/gtest.h>

#include <map>

#include "host/files.h"
#include "tests/support/archive_maker.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/runner.h"

namespace geos {
namespace {

using test::ArchiveKind;
using test::Bytes;
using test::Pattern;

struct Read {
  std::vector<ArchiveMember> members;
  std::string fault;  // of the open or of the walk
  // Tells a fault from Open, where this stays false, from one that Next reported later.
  bool opened = false;
};

Read ReadAll(const std::string& path) {
  Read out;
  std::unique_ptr<ArchiveReader> reader =
      ArchiveReader::Open(HostFile::OpenForReading(path), out.fault);
  if (!reader) return out;
  out.opened = true;
  ArchiveMember m;
  while (reader->Next(m, out.fault)) {
    out.members.push_back(m);
    if (!out.fault.empty()) break;
  }
  return out;
}

// A name ending in a slash stands for a directory. The climbing path must come back as written,
// and the empty file must still count as regular.
const test::Members kMembers = {
    {"disks/", {}},
    {"disks/WORK.D64", Pattern(174848, 1)},
    {"../../escape.cvt", Pattern(700, 2)},
    {"empty", {}},
};

TEST(members, EveryKindGivesItsMembersInOrder) {
  // A .tar.gz is the gzip reader's and then a tar (input/).
  const ArchiveKind kinds[] = {ArchiveKind::kZip, ArchiveKind::kZipStored, ArchiveKind::kTar,
                               ArchiveKind::kTarBz2, ArchiveKind::kTarXz};
  test::TempDir dir;
  for (ArchiveKind kind : kinds) {
    std::string path = dir / (std::string("a.") + test::ArchiveKindName(kind));
    ASSERT_TRUE(test::MakeArchive(kind, path, kMembers));
    Read got = ReadAll(path);
    ASSERT_TRUE(got.opened) << path << got.fault;
    EXPECT_EQ(got.fault, "") << path;
    ASSERT_EQ(got.members.size(), kMembers.size()) << path;
    for (std::size_t k = 0; k < kMembers.size(); ++k) {
      const ArchiveMember& m = got.members[k];
      bool directory = kMembers[k].first.back() == '/';
      // tar keeps a directory's name without its slash.
      EXPECT_EQ(m.name.substr(0, kMembers[k].first.size() - directory),
                kMembers[k].first.substr(0, kMembers[k].first.size() - directory))
          << path;
      EXPECT_EQ(m.regular, !directory) << path << " " << m.name;
      EXPECT_EQ(m.fault, "") << path << " " << m.name;
      EXPECT_EQ(m.data, kMembers[k].second) << path << " " << m.name;
    }
  }
}

TEST(members, SevenZipAndLhaWhenTheirWritersAreThere) {
  test::TempDir dir;
  const test::Members members = {{"WORK.D64", Pattern(174848, 3)}, {"NOTES.CVT", Pattern(900, 4)}};
  int made = 0;
  for (ArchiveKind kind : {ArchiveKind::k7z, ArchiveKind::kLha}) {
    std::string path = dir / (std::string("a.") + test::ArchiveKindName(kind));
    // A kind that cannot be made here is passed over; the test is skipped just when neither could
    // be.
    if (!test::MakeArchive(kind, path, members)) continue;
    ++made;
    Read got = ReadAll(path);
    ASSERT_TRUE(got.opened) << path << got.fault;
    // 7-Zip stores the files in an order of its own.
    std::map<std::string, Bytes> byName;
    for (const ArchiveMember& m : got.members) byName[m.name] = m.data;
    EXPECT_EQ(byName, (std::map<std::string, Bytes>(members.begin(), members.end()))) << path;
  }
  if (made == 0) GTEST_SKIP() << "neither 7zz/7z nor jlha is installed";
}

TEST(members, OtherFilesAreNoArchive) {
  test::TempDir dir;
  std::string tar = dir / "a.tar";
  ASSERT_TRUE(test::MakeArchive(ArchiveKind::kTar, tar, kMembers));
  const std::pair<const char*, Bytes> cases[] = {
      {"empty", {}},
      {"random", Pattern(5000, 7)},
      {"zero blocks, as an unused image", Bytes(174848, 0)},
      {"a gzipped image", test::GzipMember(Pattern(174848, 5))},
      // libarchive's gzip filter is not used: the gzip reader checks what it unpacks.
      {"a gzipped tar", test::GzipMember(test::ReadBytes(tar))},
  };
  for (const auto& [what, bytes] : cases) {
    test::WriteBytes(dir / "x", bytes);
    Read got = ReadAll(dir / "x");
    EXPECT_FALSE(got.opened) << what;
    EXPECT_EQ(got.fault, "") << what;
  }
}

TEST(members, BrokenArchivesAndHugeMembersAreNamed) {
  test::TempDir dir;
  std::string zip = dir / "a.zip";
  ASSERT_TRUE(test::MakeArchive(
      ArchiveKind::kZip, zip, {{"ONE.D64", Pattern(174848, 1)}, {"TWO.D64", Pattern(174848, 2)}}));
  Bytes whole = test::ReadBytes(zip);
  // Cut in the middle of the second member's data: the first comes whole.
  test::WriteBytes(
      dir / "cut.zip",
      Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 3 / 4)));
  Read cut = ReadAll(dir / "cut.zip");
  ASSERT_TRUE(cut.opened);
  ASSERT_GE(cut.members.size(), 1u);
  EXPECT_EQ(cut.members[0].data, Pattern(174848, 1));
  bool named = cut.fault.rfind("broken archive [", 0) == 0 ||
               (cut.members.size() == 2 && cut.members[1].fault.rfind("broken member [", 0) == 0);
  EXPECT_TRUE(named) << cut.fault;

  std::string big = dir / "big.tar.bz2";
  ASSERT_TRUE(
      test::MakeArchive(ArchiveKind::kTarBz2, big,
                        {{"HUGE", Bytes((std::size_t{17} << 20), 0)}, {"SMALL", Pattern(10)}}));
  Read huge = ReadAll(big);
  ASSERT_EQ(huge.members.size(), 2u);
  EXPECT_EQ(huge.members[0].fault, "member too large [more than 16 MiB]");
  EXPECT_TRUE(huge.members[0].data.empty());
  EXPECT_EQ(huge.members[1].data, Pattern(10));

  test::WriteBytes(dir / "head.zip", Bytes(whole.begin(), whole.begin() + 20));
  Read head = ReadAll(dir / "head.zip");
  EXPECT_FALSE(head.opened);
  EXPECT_EQ(head.fault.rfind("broken archive [", 0), 0u) << head.fault;
}

TEST(members, DamagedBzip2AndXzLayersAreBrokenArchives) {
  test::TempDir dir;
  const test::Members members = {{"ONE.D64", Pattern(174848, 1)}, {"TWO.D64", Pattern(174848, 2)}};
  for (ArchiveKind kind : {ArchiveKind::kTarBz2, ArchiveKind::kTarXz}) {
    std::string path = dir / (std::string("a.") + test::ArchiveKindName(kind));
    ASSERT_TRUE(test::MakeArchive(kind, path, members));
    const Bytes whole = test::ReadBytes(path);
    struct Case {
      const char* what;
      Bytes bytes;
    };
    Bytes flipped = whole;
    flipped[whole.size() / 2] ^= 0x10;
    const Case cases[] = {
        {"cut in its first block", Bytes(whole.begin(), whole.begin() + 40)},
        {"cut in the middle", Bytes(whole.begin(), whole.begin() + whole.size() / 2)},
        {"a byte changed", flipped},
    };
    for (const Case& c : cases) {
      test::WriteBytes(dir / "bad", c.bytes);
      Read got = ReadAll(dir / "bad");
      bool brokenMember = false;
      for (const ArchiveMember& m : got.members) brokenMember = brokenMember || !m.fault.empty();
      EXPECT_TRUE(got.fault.rfind("broken archive [", 0) == 0 || brokenMember)
          << path << ", " << c.what << ": " << got.fault;
    }
  }
}

TEST(members, AStreamReadsAsTheFile) {
  test::TempDir dir;
  std::string tar = dir / "a.tar";
  ASSERT_TRUE(test::MakeArchive(ArchiveKind::kTar, tar, kMembers));
  const Bytes bytes = test::ReadBytes(tar);
  std::size_t at = 0;
  std::string fault;
  std::unique_ptr<ArchiveReader> reader = ArchiveReader::OpenStream(
      [&](std::span<uint8_t> into) {
        std::size_t n = std::min<std::size_t>({into.size(), bytes.size() - at, 1000});
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, into.begin());
        at += n;
        return n;
      },
      fault);
  ASSERT_NE(reader, nullptr) << fault;
  ArchiveMember m;
  std::vector<Bytes> got;
  while (reader->Next(m, fault)) got.push_back(m.data);
  EXPECT_EQ(fault, "");
  ASSERT_EQ(got.size(), kMembers.size());
  EXPECT_EQ(got[1], kMembers[1].second);
}

}  // namespace
}  // namespace geos
