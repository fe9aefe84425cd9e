// Disk images and converted files as people keep them: gzipped, in zip,
// 7z, tar and LHA archives, in Lynx archives and PC64 files, as run by the
// tools that read them. The containers come from writers independent of
// ours: Python's gzip, zipfile and tarfile, 7-Zip and jlha where installed,
// cbmconvert for Lynx archives and PC64 files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

#include "cvt/layout.h"
#include "tests/support/cvt_builder.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/font_builder.h"
#include "tests/support/geowrite_builder.h"
#include "tests/support/archive_maker.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/lynx_builder.h"
#include "tests/support/runner.h"
#include "tests/support/transcript.h"

namespace geos::test {
namespace {

using test::ArchiveKind;

// Runs a Python script with the arguments; the test fails when it does.
void Python(const std::string& script, const std::vector<std::string>& args) {
  RunResult r = RunProgram("/usr/bin/env", [&] {
    std::vector<std::string> all{"python3", "-c", script};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }());
  ASSERT_EQ(r.exitCode, 0) << r.err;
}

// gzip members of the input's pieces, one after the other (Python's gzip,
// at its highest level).
void GzipWithPython(const std::string& from, const std::string& to, int members = 1) {
  Python(R"(
import gzip, sys
data = open(sys.argv[1], 'rb').read()
n = int(sys.argv[3])
step = len(data) // n + 1
with open(sys.argv[2], 'wb') as out:
    for i in range(n):
        out.write(gzip.compress(data[i * step:(i + 1) * step], 9))
)",
         {from, to, std::to_string(members)});
}

CvtBuilder Document(std::string_view name, uint8_t seed) {
  CvtBuilder b;
  b.Name(name).GeosType(7).Class("Write Image V2.1");
  b.Chain(0, Pattern(600, seed)).Chain(2, Pattern(9, seed));
  return b;
}

// A GEOS disk with two documents and a plain file.
DiskBuilder SampleDisk(Drive drive = Drive::k1541) {
  DiskBuilder b(drive);
  b.Name("COLLECTION").Geos();
  b.AddConverted(Document("Letter", 1).Build());
  b.AddConverted(Document("Paint Drivers", 2).Seq().Build());
  b.AddPlain("README", 0x81, Pattern(300, 3));
  return b;
}

// Every file of a folder with its bytes.
std::map<std::string, Bytes> Contents(const TempDir& dir) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : dir.Files()) files[name] = ReadBytes(dir / name);
  return files;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

class ContainersTest : public ::testing::Test {
 protected:
  RunResult Yank(const std::vector<std::string>& args, const TempDir& cwd) {
    return RunTool("yank", args, {.cwd = cwd.path()});
  }
  TempDir images;
};

// ---- gzip ------------------------------------------------------------------

TEST_F(ContainersTest, GzippedImagesGiveWhatTheBareImagesGive) {
  struct Case {
    const char* what;
    Drive drive;
    const char* name;
    int members;
  };
  const Case cases[] = {
      {"a 1541 image", Drive::k1541, "disk.d64", 1},
      {"a 1581 image in three members", Drive::k1581, "SYSTEM.D81", 3},
      {"a 1571 image", Drive::k1571, "big.d71", 1},
  };
  for (const Case& c : cases) {
    std::string bare = SampleDisk(c.drive).Write(images / c.name);
    std::string packed = bare + ".gz";
    GzipWithPython(bare, packed, c.members);
    TempDir fromBare, fromPacked;
    RunResult expected = Yank({bare, "*"}, fromBare);
    RunResult got = Yank({packed, "*"}, fromPacked);
    ASSERT_EQ(expected.exitCode, 0) << expected.out;
    EXPECT_EQ(got.exitCode, 0) << c.what;
    EXPECT_EQ(got.out, Replaced(expected.out, "<" + bare + ">", "<" + packed + ">")) << c.what;
    EXPECT_EQ(Contents(fromPacked), Contents(fromBare)) << c.what;
    EXPECT_EQ(fromBare.Files().size(), 3u) << c.what;
    // IMGVIEW shows the same header block, through the same dialogue.
    RunResult bareView = RunTool("imgview", {bare}, {.input = "18 0\n-1\n"});
    RunResult packedView = RunTool("imgview", {packed}, {.input = "18 0\n-1\n"});
    EXPECT_EQ(packedView.exitCode, 0) << c.what;
    EXPECT_EQ(packedView.out, Replaced(bareView.out, bare, packed)) << c.what;
  }
}

TEST_F(ContainersTest, ANameWithoutExtensionFindsTheImageThenTheGzippedOne) {
  DiskBuilder only;
  only.Name("ONLY GZ").AddPlain("ONE", 0x81, Pattern(10, 1));
  only.Write(images / "first.d64");
  GzipWithPython(images / "first.d64", images / "ONLY.D64.GZ");
  std::filesystem::remove(images / "first.d64");
  DiskBuilder plain, packed;
  plain.Name("PLAIN").AddPlain("ONE", 0x81, Pattern(10, 2));
  packed.Name("PACKED").AddPlain("ONE", 0x81, Pattern(10, 3));
  plain.Write(images / "BOTH.D64");
  packed.Write(images / "packed.d64");
  GzipWithPython(images / "packed.d64", images / "BOTH.D64.GZ");

  TempDir work;
  RunResult r = Yank({images / "ONLY"}, work);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Disk \"only gz\", 01, 2A <" + images / "ONLY.D64" + ">\n\"one\" -> ONE.SEQ\n");
  EXPECT_EQ(ReadBytes(work / "ONE.SEQ"), Pattern(10, 1));
  TempDir second;
  r = Yank({images / "BOTH"}, second);
  EXPECT_EQ(r.out.substr(0, 13), "Disk \"plain\",") << r.out;
  EXPECT_EQ(ReadBytes(second / "ONE.SEQ"), Pattern(10, 2));
}

TEST_F(ContainersTest, GzippedConvertedFilesReadAsTheBareOnes) {
  Bytes cvt = Document("Letter", 4).Build();
  WriteBytes(images / "LETTER.CVT", cvt);
  GzipWithPython(images / "LETTER.CVT", images / "GZ.CVT");         // gzip data by its bytes
  GzipWithPython(images / "LETTER.CVT", images / "PACKED.CVT.GZ");  // found as PACKED
  for (const char* tool : {"peekhead", "chainlen", "chainmap"}) {
    RunResult bare = RunTool(tool, {"LETTER"}, {.cwd = images.path()});
    ASSERT_EQ(bare.exitCode, 0) << tool << bare.out;
    for (const char* name : {"GZ", "PACKED"}) {
      RunResult packed = RunTool(tool, {name}, {.cwd = images.path()});
      EXPECT_EQ(packed.exitCode, 0) << tool << " " << name;
      EXPECT_EQ(packed.out, Replaced(bare.out, "LETTER", name)) << tool << " " << name;
    }
  }
}

// /F names the output after the input as the gzip layer holds it: the
// name without ".gz", in any case.
TEST_F(ContainersTest, CreatedOutputsAreNamedWithoutTheGzipExtension) {
  const Bytes album = CvtBuilder()
                          .Class("photo album V1.0")
                          .Chain(0, BitmapBuilder(2, 8).Encode(ScrapStream(2, 8)).Build())
                          .Build();
  const Bytes document =
      WriteImageFile("2.0").Chain(0, PageBuilder().Text("text").EndOfPage().Build()).Build();
  struct Case {
    std::string tool;
    std::string input;
    Bytes cvt;
    std::vector<std::string> options;
    std::string output;
  };
  const Case cases[] = {
      {"fontout", "Cal2.CVT.gz", FontBuilder().Size(9, 6).Build(), {"/F"}, "Cal2.FNT"},
      {"prosout", "DOC.CVT.gz", document, {"/F"}, "DOC.TXT"},
      {"prosout", "DOC.cvt.GZ", document, {"/F", "/W"}, "DOC.HTM"},
      {"grafout", "ALB.CVT.gz", album, {"/Q", "/F"}, "ALB.P00"},
      {"grafout", "ALB.CVT.gz", album, {"/Q", "/P", "/F"}, "ALB.00.PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool + " " + c.output);
    TempDir dir;
    WriteBytes(dir / c.input, GzipMember(c.cvt));
    std::vector<std::string> args{c.input};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = RunTool(c.tool, args, {.cwd = dir.path()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<std::string> files{c.input, c.output};
    std::sort(files.begin(), files.end());
    EXPECT_EQ(dir.Files(), files);
  }
}

TEST_F(ContainersTest, BadGzipDataEndsTheToolAndWritesNothing) {
  const Bytes image = SampleDisk().Build();
  const Bytes member = GzipMember(image);
  Bytes corrupt = member;
  corrupt[corrupt.size() - 6] ^= 0xFF;  // the checksum
  struct Case {
    const char* what;
    Bytes bytes;
    std::string message;
  };
  const Case cases[] = {
      {"a bomb", GzipMember(Bytes(std::size_t{200} << 20, 0), 9),
       "gzip data too large [more than 16 MiB]"},
      {"cut short",
       Bytes(member.begin(), member.begin() + static_cast<std::ptrdiff_t>(member.size() / 2)),
       "corrupt gzip data [truncated]"},
      {"a wrong checksum", corrupt, "corrupt gzip data [incorrect data check]"},
      {"garbage after it", Joined({member, BytesOf("PK")}), "corrupt gzip data [trailing garbage]"},
  };
  for (const Case& c : cases) {
    WriteBytes(images / "BAD.D64", c.bytes);
    WriteBytes(images / "BAD.CVT", c.bytes);
    TempDir work;
    RunResult r = Yank({images / "BAD.D64"}, work);
    EXPECT_EQ(r.exitCode, 2) << c.what;
    EXPECT_EQ(r.err, "FATAL: " + c.message + "\nYANK [/?] image filename [options]\n") << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_TRUE(work.Files().empty()) << c.what;
    r = RunTool("imgview", {images / "BAD.D64"}, {.cwd = work.path()});
    EXPECT_EQ(r.exitCode, 2) << c.what;
    EXPECT_EQ(r.err, "FATAL: " + c.message + "\nIMGVIEW [/?] image\n") << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    r = RunTool("grafout", {images / "BAD.CVT", "/F"}, {.cwd = work.path()});
    EXPECT_EQ(r.exitCode, 2) << c.what;
    EXPECT_EQ(r.err, "FATAL: " + c.message + "\nGRAFOUT [/?] input [output] [options]\n") << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_TRUE(work.Files().empty()) << c.what;
  }
}

// STASH checks a gzipped image as its data, but writes none.
TEST_F(ContainersTest, StashChecksAGzippedImageAndWritesNone) {
  std::string bare = SampleDisk().Write(images / "disk.d64");
  std::string packed = images / "PACKED.D64.GZ";
  GzipWithPython(bare, packed);
  const Bytes before = ReadBytes(packed);
  RunResult expected = RunTool("stash", {"/C", bare}, {.cwd = images.path()});
  RunResult got = RunTool("stash", {"/C", packed}, {.cwd = images.path()});
  EXPECT_EQ(got.exitCode, expected.exitCode) << got.out;
  EXPECT_EQ(got.out, Replaced(expected.out, bare, packed));
  Document("Extra", 9).Write(images / "EXTRA.CVT");
  RunResult write = RunTool("stash", {packed, "EXTRA.CVT"}, {.cwd = images.path()});
  EXPECT_EQ(write.exitCode, 2);
  EXPECT_EQ(write.err,
            "FATAL: gzipped image [unpack it first]\nSTASH [/?] image [file...] [options]\n");
  EXPECT_EQ(write.out, "");
  EXPECT_EQ(ReadBytes(packed), before);
}

// ---- archives ----------------------------------------------------------------

// Two disks whose files have different names, so that a run over both
// gives each file its own name.
DiskBuilder FirstDisk() {
  DiskBuilder b;
  b.Name("FIRST").Geos();
  b.AddConverted(Document("Letter", 1).Build());
  b.AddPlain("BASIC LOADER", 0x82, Pattern(600, 2));
  return b;
}
DiskBuilder SecondDisk() {
  DiskBuilder b(Drive::k1581);
  b.Name("SECOND").Geos();
  b.AddConverted(Document("Paint Drivers", 3).Seq().Build());
  return b;
}

// The report and the files of YANK on each bare image in turn: what an
// archive of them must give.
struct Expected {
  std::vector<std::string> reports;  // one per image, the disk line first
  std::map<std::string, Bytes> files;
};
Expected YankEach(const std::vector<std::pair<std::string, DiskBuilder>>& disks,
                  const TempDir& images) {
  Expected e;
  TempDir out;
  for (const auto& [name, disk] : disks) {
    std::string path = disk.Write(images / name);
    RunResult r = RunTool("yank", {path}, {.cwd = out.path()});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    e.reports.push_back(Replaced(r.out, "<" + path + ">", "<" + name + ">"));
  }
  e.files = Contents(out);
  return e;
}

TEST_F(ContainersTest, EveryKindOfArchiveGivesWhatItsImagesGive) {
  Expected expected = YankEach({{"FIRST.D64", FirstDisk()}, {"SECOND.D81", SecondDisk()}}, images);
  ASSERT_EQ(expected.files.size(), 3u);
  const test::Members members = {{"FIRST.D64", FirstDisk().Build()},
                                 {"SECOND.D81", SecondDisk().Build()}};
  const ArchiveKind kinds[] = {ArchiveKind::kZip,   ArchiveKind::kZipStored, ArchiveKind::kTar,
                               ArchiveKind::kTarGz, ArchiveKind::kTarBz2,    ArchiveKind::kTarXz,
                               ArchiveKind::k7z,    ArchiveKind::kLha};
  for (ArchiveKind kind : kinds) {
    std::string archive = images / (std::string("COLLECTION.") + test::ArchiveKindName(kind));
    if (!test::MakeArchive(kind, archive, members)) {
      std::cout << "no writer for " << test::ArchiveKindName(kind) << ": not tried\n";
      continue;
    }
    TempDir work;
    RunResult r = Yank({archive, "*"}, work);
    EXPECT_EQ(r.exitCode, 0) << archive << r.out;
    // 7-Zip keeps the files in an order of its own.
    std::string first = "Member \"FIRST.D64\"\n" + expected.reports[0];
    std::string second = "Member \"SECOND.D81\"\n" + expected.reports[1];
    std::string head = "Archive <" + archive + ">\n";
    EXPECT_TRUE(r.out == head + first + second || r.out == head + second + first) << r.out;
    EXPECT_EQ(Contents(work), expected.files) << archive;
  }
}

TEST_F(ContainersTest, AZipOfAFolderOfDownloads) {
  const Bytes letter = Document("Letter", 5).Build();
  const test::Members members = {
      {"geos/", {}},
      {"geos/FIRST.D64", FirstDisk().Build()},
      {"geos/SECOND.D81.gz", GzipMember(SecondDisk().Build())},
      {"../../../tmp/NOTES.CVT", Document("Notes", 6).Build()},
      {"/etc/LETTER.CVT", letter},
      {"readme.txt", BytesOf("Have fun")},
  };
  std::string zip = images / "DOWNLOADS.ZIP";
  ASSERT_TRUE(test::MakeArchive(ArchiveKind::kZip, zip, members));
  TempDir work;
  RunResult r = Yank({zip}, work);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "Archive <" + zip +
                       ">\n"
                       "Member \"geos/FIRST.D64\"\n"
                       "GEOS disk \"FIRST\", 01, 2A <geos/FIRST.D64>\n"
                       "\"Letter\" -> LETTER.CVT\n"
                       "\"BASIC LOADER\" -> BASIC_LO.PRG\n"
                       "Member \"geos/SECOND.D81.gz\"\n"
                       "GEOS disk \"SECOND\", 01, 3D <geos/SECOND.D81.gz>\n"
                       "\"Paint Drivers\" -> PAINT_DR.CVT\n"
                       "\"Notes\" -> NOTES.CVT\n"
                       "\"Letter\" -> LETTE1.CVT\n"
                       "Member \"readme.txt\" skipped\n");
  // Everything in the current folder, whatever the members' names say.
  EXPECT_EQ(work.Files(), (std::vector<std::string>{"BASIC_LO.PRG", "LETTE1.CVT", "LETTER.CVT",
                                                    "NOTES.CVT", "PAINT_DR.CVT"}));
  EXPECT_EQ(ReadBytes(work / "LETTE1.CVT"), letter);
  EXPECT_FALSE(std::filesystem::exists("/tmp/NOTES.CVT") &&
               ReadBytes("/tmp/NOTES.CVT") == members[3].second);

  // The selector picks among the files of every member alike.
  TempDir picked;
  r = Yank({zip, "L*"}, picked);
  EXPECT_EQ(picked.Files(), (std::vector<std::string>{"LETTE1.CVT", "LETTER.CVT"})) << r.out;
}

// The listing of an archive names the files of its images with their GEOS
// columns as for a disk; a converted file that lies on no disk is listed
// with the columns its own entry and info block give (here its entry
// counts no blocks), and nothing is read from a disk for it.
TEST_F(ContainersTest, TheListingOfAnArchiveNamesEveryFile) {
  const test::Members members = {
      {"LETTER.CVT", Document("Letter", 5).Build()},
      {"WORK.D64", SampleDisk().Build()},
  };
  std::string zip = images / "LIST.ZIP";
  ASSERT_TRUE(test::MakeArchive(ArchiveKind::kZip, zip, members));
  TempDir work;
  RunResult r = Yank({zip, "/L"}, work);
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "Archive <" + zip +
                       ">\n"
                       "\"Letter\"            USR     0  VLIR  DOC   Write Image V2.1\n"
                       "Member \"WORK.D64\"\n"
                       "GEOS disk \"COLLECTION\", 01, 2A <WORK.D64>\n"
                       "\"Letter\"            USR     6  VLIR  DOC   Write Image V2.1\n"
                       "\"Paint Drivers\"     USR     4  SEQ   DOC   Write Image V2.1\n"
                       "\"README\"            SEQ     2\n"
                       "651 blocks free.\n");
  EXPECT_TRUE(work.Files().empty());
}

TEST_F(ContainersTest, BrokenArchivesEndWithTheirReasonAndKeepWholeFilesOnly) {
  std::string zip = images / "A.ZIP";
  ASSERT_TRUE(test::MakeArchive(
      ArchiveKind::kZipStored, zip,
      {{"FIRST.D64", FirstDisk().Build()}, {"SECOND.D81", SecondDisk().Build()}}));
  Bytes whole = ReadBytes(zip);
  // Cut inside the second image: the first one's files are whole.
  WriteBytes(images / "CUT.ZIP", Bytes(whole.begin(), whole.begin() + 174848 + 400000));
  TempDir work;
  RunResult r = Yank({images / "CUT.ZIP"}, work);
  EXPECT_EQ(r.exitCode, 2) << r.out;
  // The member cut short is named, then the run ends.
  EXPECT_EQ(r.err.rfind("ERROR: broken member [", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("\nFATAL: broken archive ["), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("FATAL"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
  EXPECT_EQ(work.Files(), (std::vector<std::string>{"BASIC_LO.PRG", "LETTER.CVT"}));
  // The start of a zip and nothing after it.
  WriteBytes(images / "HEAD.ZIP", Bytes(whole.begin(), whole.begin() + 30));
  TempDir none;
  r = Yank({images / "HEAD.ZIP"}, none);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.rfind("FATAL: broken archive [", 0), 0u) << r.err;
  EXPECT_TRUE(none.Files().empty());
  // A file that is no archive and no image keeps the image's message.
  WriteBytes(images / "TEXT.D64", BytesOf("no image, no archive"));
  r = Yank({images / "TEXT.D64"}, none);
  EXPECT_EQ(r.err,
            "FATAL: neither c1541 nor c1571 image [size]\nYANK [/?] image filename [options]\n");
  EXPECT_EQ(r.out, "");
}

// The gzip layer of a .tar.gz is checked before anything taken from it is
// written, in memory within the bound and, for a larger tarball, in a first
// pass over the whole stream; libarchive's own gzip filter checks neither
// CRC nor length and took a changed byte for data.
TEST_F(ContainersTest, ACorruptTarGzWritesNothing) {
  const Members small = {{"FIRST.D64", FirstDisk().Build()}};
  const Members large = {{"FIRST.D64", FirstDisk().Build()},
                         {"ZEROS", Bytes(std::size_t{17} << 20, 0)}};
  for (const Members* members : {&small, &large}) {
    std::string tar = images / "c.tar";
    ASSERT_TRUE(test::MakeArchive(ArchiveKind::kTar, tar, *members));
    const Bytes packed = GzipMember(ReadBytes(tar));
    WriteBytes(images / "GOOD.TGZ", packed);
    TempDir whole;
    RunResult r = Yank({images / "GOOD.TGZ"}, whole);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(whole.Files(), (std::vector<std::string>{"BASIC_LO.PRG", "LETTER.CVT"})) << r.out;
    struct Case {
      const char* what;
      std::size_t at;
      std::string message;
    };
    const Case cases[] = {
        {"its CRC", packed.size() - 6, "corrupt gzip data [incorrect data check]"},
        {"its length", packed.size() - 3, "corrupt gzip data [incorrect length check]"},
    };
    for (const Case& c : cases) {
      Bytes bad = packed;
      bad[c.at] ^= 0x01;
      WriteBytes(images / "BAD.TGZ", bad);
      TempDir work;
      r = Yank({images / "BAD.TGZ", "*"}, work);
      EXPECT_EQ(r.exitCode, 2) << c.what;
      EXPECT_TRUE(SplitAs(r, "FATAL: " + c.message + "\nYANK [/?] image filename [options]\n"))
          << c.what << ", " << members->size() << " members";
      EXPECT_TRUE(work.Files().empty()) << c.what;
    }
  }
}

// A .tar.bz2 or .tar.xz cut short or with a byte changed is a broken
// archive, with libarchive's reason, and no file of another kind.
TEST_F(ContainersTest, ADamagedTarBz2OrTarXzIsABrokenArchive) {
  const Members members = {{"FIRST.D64", FirstDisk().Build()},
                           {"SECOND.D81", SecondDisk().Build()}};
  for (ArchiveKind kind : {ArchiveKind::kTarBz2, ArchiveKind::kTarXz}) {
    std::string archive = images / (std::string("C.") + test::ArchiveKindName(kind));
    ASSERT_TRUE(test::MakeArchive(kind, archive, members));
    const Bytes whole = ReadBytes(archive);
    Bytes changed = whole;
    changed[whole.size() / 2] ^= 0x10;
    const std::pair<const char*, Bytes> cases[] = {
        {"cut in its first block", Bytes(whole.begin(), whole.begin() + 60)},
        {"cut in the middle", Bytes(whole.begin(), whole.begin() + whole.size() / 2)},
        {"a byte changed", changed},
    };
    for (const auto& [what, bytes] : cases) {
      WriteBytes(images / "BAD.ARC", bytes);
      TempDir work;
      RunResult r = Yank({images / "BAD.ARC"}, work);
      EXPECT_EQ(r.exitCode, 2) << archive << ", " << what;
      // The break comes before any member could be read whole (a compressed
      // block holds both images): no report; the one diagnostic is the break
      // with libarchive's reason.
      EXPECT_EQ(r.out, "") << archive << ", " << what;
      EXPECT_EQ(r.err.rfind("FATAL: broken archive [", 0), 0)
          << archive << ", " << what << ": " << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_TRUE(r.err.ends_with("]\n")) << r.err;
    }
  }
}

// ---- Lynx archives and PC64 files -------------------------------------------

// Converted files and a plain file, written into a Lynx archive and PC64
// files by cbmconvert: YANK gives them back byte for byte.
TEST_F(ContainersTest, LynxArchivesAndPc64FilesFromCbmconvert) {
  if (!Installed("cbmconvert")) GTEST_SKIP() << "cbmconvert is not installed";
  TempDir originals;
  const std::map<std::string, Bytes> files = {
      {"LETTER.CVT", Document("Letter", 7).Build()},
      {"PAINT.CVT", Document("Paint", 8).Seq().Build()},
      {"LOADER.PRG", Pattern(1000, 9)},
  };
  std::string names;
  for (const auto& [name, bytes] : files) {
    WriteBytes(originals / name, bytes);
    names += " " + name;
  }
  std::string lynx = images / "SOFTWARE.LNX";
  std::string cmd = "cd " + originals.path() + " && cbmconvert -v0 -n -L " + lynx + names +
                    " && cbmconvert -v0 -n -P" + names;
  ASSERT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0) << cmd;
  GzipWithPython(lynx, lynx + ".GZ");

  for (std::string input : {lynx, lynx + ".GZ"}) {
    TempDir work;
    RunResult r = Yank({input, "*"}, work);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "Lynx archive <" + input +
                         ">\n\"letter\" -> LETTER.CVT\n\"LOADER\" -> LOADER.PRG\n"
                         "\"paint\" -> PAINT.CVT\n")
        << r.out;
    EXPECT_EQ(Contents(work), files);
  }
  // The PC64 files: YANK takes each as a one-file disk, PEEKHEAD reads
  // the converted file in one as in the bare file.
  TempDir work;
  RunResult r = Yank({originals / "loader.p00"}, work);
  EXPECT_EQ(r.out, "PC64 file <" + originals / "loader.p00" + ">\n\"LOADER\" -> LOADER.PRG\n");
  EXPECT_EQ(ReadBytes(work / "LOADER.PRG"), files.at("LOADER.PRG"));
  r = Yank({originals / "letter.p00"}, work);
  EXPECT_EQ(ReadBytes(work / "LETTER.CVT"), files.at("LETTER.CVT")) << r.out;
  RunResult bare = RunTool("peekhead", {"LETTER.CVT"}, {.cwd = originals.path()});
  RunResult wrapped = RunTool("peekhead", {"letter.p00"}, {.cwd = originals.path()});
  EXPECT_EQ(wrapped.exitCode, 0);
  EXPECT_EQ(wrapped.out, Replaced(bare.out, "<LETTER.CVT>", "<letter.p00>"));
}

// A converted file taken from an archive, a Lynx archive or a PC64 file is
// listed and dated as one taken off a disk: its own entry's structure,
// GEOS type and date, its info block's class; the file gets its GEOS date.
TEST_F(ContainersTest, ConvertedFilesInContainersKeepTheirGeosEntry) {
  // The size in its entry as a disk counts it (info block, index and four
  // data blocks), as YANK writes it.
  Bytes letter = Document("Letter", 3).Dir(dir::kDate, {89, 5, 12, 14, 30}).Build();
  letter[dir::kSizeBlocks] = 6;
  DiskBuilder disk;
  disk.Name("DATED").Geos();
  disk.AddConverted(letter);
  const std::string image = disk.Write(images / "DATED.D64");
  const std::string zip = images / "DATED.ZIP";
  ASSERT_TRUE(test::MakeArchive(ArchiveKind::kZip, zip, {{"LETTER.CVT", letter}}));
  WriteBytes(images / "DATED.LNX", LynxBuilder().Add({"Letter", 'P', letter}).Build());
  WriteBytes(images / "LETTER.P00", test::Pc64File("Letter", letter));

  auto listed = [&](const std::string& input) {
    RunResult r = Yank({input, "/L"}, images);
    EXPECT_EQ(r.exitCode, 0) << input << r.out;
    std::size_t at = r.out.find("\"Letter\"");
    return at == std::string::npos ? r.out : r.out.substr(at, r.out.find('\n', at) - at);
  };
  const std::string line = listed(image);
  ASSERT_NE(line.find("VLIR"), std::string::npos) << line;
  ASSERT_NE(line.find("Write Image V2.1"), std::string::npos) << line;
  ASSERT_NE(line.find("1989-05-12 14:30"), std::string::npos) << line;
  TempDir fromDisk;
  ASSERT_EQ(Yank({image}, fromDisk).exitCode, 0);
  const auto dated = std::filesystem::last_write_time(fromDisk / "LETTER.CVT");
  for (const std::string& input : {zip, images / "DATED.LNX", images / "LETTER.P00"}) {
    EXPECT_EQ(listed(input), line) << input;
    TempDir work;
    RunResult r = Yank({input}, work);
    EXPECT_EQ(r.exitCode, 0) << input << r.out;
    ASSERT_EQ(ReadBytes(work / "LETTER.CVT"), letter) << input;
    EXPECT_EQ(std::filesystem::last_write_time(work / "LETTER.CVT"), dated) << input;
  }
}

// A plain file of a Lynx archive or a PC64 file has a C64 name, PETSCII as
// on a plain disk: YANK lists and extracts it under the name the disk shows
// (cc1541's reading), a GEOS file in them keeps its GEOS reading, and the
// selector takes either reading.
TEST_F(ContainersTest, PlainMembersShowTheirNamesAsOnAPlainDisk) {
  // "bLADE" as a C64 shows it; read as GEOS ASCII the same bytes are "Blade".
  const std::string blade("\x42\xCC\xC1\xC4\xC5", 5);
  const Bytes data = Pattern(400, 5);
  const Bytes geosFile = Document("Blade", 6).Build();
  DiskBuilder disk;
  disk.Name("PLAIN");
  disk.AddPlain(blade, 0x82, data);
  const std::string d64 = disk.Write(images / "PLAIN.D64");
  const std::string lynx = images / "BLADE.LNX";
  WriteBytes(lynx, LynxBuilder().Add({blade, 'P', data}).Add({blade, 'P', geosFile}).Build());
  const std::string pc64 = images / "BLADE.P00", pc64Geos = images / "GEOS.P00";
  WriteBytes(pc64, test::Pc64File(blade, data));
  WriteBytes(pc64Geos, test::Pc64File(blade, geosFile));

  const std::string plainLine = "\"bLADE\" -> BLADE.PRG\n", geosLine = "\"Blade\" -> BLADE.CVT\n";
  struct Case {
    std::string input, selector;
    std::string lines;  // after the first line, which names the input
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {d64, "*", plainLine, {"BLADE.PRG"}},
      {lynx, "*", plainLine + geosLine, {"BLADE.CVT", "BLADE.PRG"}},
      {pc64, "*", plainLine, {"BLADE.PRG"}},
      {pc64Geos, "*", geosLine, {"BLADE.CVT"}},
      {d64, "Blade", plainLine, {"BLADE.PRG"}},
      {lynx, "bL*", plainLine, {"BLADE.PRG"}},
      {lynx, "Bl*", plainLine + geosLine, {"BLADE.CVT", "BLADE.PRG"}},
      {pc64, "Blade", plainLine, {"BLADE.PRG"}},
      {pc64, "bLADE", plainLine, {"BLADE.PRG"}},
      {pc64Geos, "bLADE", "no file\n", {}},
  };
  for (const Case& c : cases) {
    TempDir work;
    RunResult r = Yank({c.input, c.selector}, work);
    EXPECT_EQ(r.exitCode, 0) << c.input << r.err;
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), c.lines) << c.input << " " << c.selector;
    EXPECT_EQ(work.Files(), c.files) << c.input << " " << c.selector;
    if (!c.files.empty() && c.files.back() == "BLADE.PRG") {
      EXPECT_EQ(ReadBytes(work / "BLADE.PRG"), data) << c.input;
    }
  }
  // The listing's line of the plain file is the plain disk's, its name in
  // the same reading; the GEOS file's keeps its GEOS name.
  auto lineOf = [&](const std::string& input, const std::string& quoted) {
    RunResult r = Yank({input, "/L"}, images);
    EXPECT_EQ(r.exitCode, 0) << input << r.err;
    std::size_t at = r.out.find(quoted);
    if (at == std::string::npos) return r.out;
    at = r.out.rfind('\n', at) + 1;
    return r.out.substr(at, r.out.find('\n', at) - at);
  };
  const std::string onDisk = lineOf(d64, "\"bLADE\"");
  ASSERT_NE(onDisk.find("PRG"), std::string::npos) << onDisk;
  for (const std::string& input : {lynx, pc64}) {
    EXPECT_EQ(lineOf(input, "\"bLADE\""), onDisk) << input;
  }
  for (const std::string& input : {lynx, pc64Geos}) {
    EXPECT_NE(lineOf(input, "\"Blade\"").find("Write Image V2.1"), std::string::npos) << input;
  }
}

TEST_F(ContainersTest, DamagedLynxEntriesAreRefusedByName) {
  LynxBuilder lynx;
  lynx.Add({"GOOD", 'P', Pattern(300, 1)})
      .Add({"ODD", 'P', Pattern(10, 2)})
      .Add({"LAST", 'S', Pattern(600, 3)});
  // ODD's type is no letter Lynx knows; LAST runs past the end of the archive.
  Bytes bytes = lynx.Field(1, 2, "Q").Build();
  bytes.resize(bytes.size() - 50);
  WriteBytes(images / "DAMAGED.LNX", bytes);
  TempDir work;
  RunResult r = Yank({images / "DAMAGED.LNX"}, work);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "Lynx archive <" + images / "DAMAGED.LNX" +
                       ">\n\"good\" -> GOOD.PRG\n\"odd\"\n\"last\"\n");
  EXPECT_EQ(r.err, "ERROR: damaged Lynx entry [type]\nERROR: damaged Lynx entry [past the end]\n");
  EXPECT_EQ(work.Files(), std::vector<std::string>{"GOOD.PRG"});
  // In one stream, each entry's error follows its name.
  TempDir again;
  r = RunTool("yank", {images / "DAMAGED.LNX"}, {.cwd = again.path(), .stderrToStdout = true});
  EXPECT_EQ(r.out, "Lynx archive <" + images / "DAMAGED.LNX" +
                       ">\n\"good\" -> GOOD.PRG\n"
                       "\"odd\"\nERROR: damaged Lynx entry [type]\n"
                       "\"last\"\nERROR: damaged Lynx entry [past the end]\n");

  WriteBytes(
      images / "PACKED.LNX",
      LynxBuilder().Add({"A", 'P', Pattern(300)}).Add({"B", 'P', Pattern(9)}).Packed().Build());
  r = Yank({images / "PACKED.LNX"}, work);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "Lynx archive <" + images / "PACKED.LNX" + ">\n");
  EXPECT_EQ(r.err, "FATAL: Lynx archive not aligned [blocks]\n");
  EXPECT_EQ(work.Files(), std::vector<std::string>{"GOOD.PRG"});
}

}  // namespace
}  // namespace geos::test