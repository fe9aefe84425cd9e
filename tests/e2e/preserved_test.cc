// Disk images as preservation keeps them, through YANK, IMGVIEW and STASH:
// G64 files that cc1541 made of the builders' images and damaged ones from
// the test GCR writer, and D64 images of 41 and 42 tracks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "tests/support/cvt_builder.h"
#include "tests/support/disk_builder.h"
#include "tests/support/gcr_builder.h"
#include "tests/support/gzip_builder.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

bool Installed(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

CvtBuilder GeosDoc(std::string_view name) {
  CvtBuilder b;
  b.Name(name).GeosType(7).Class("Write Image V2.1").Info(info::kIconFormat, {3, 21, 0xBF});
  return b;
}

// A GEOS disk with a sequential and a VLIR document and a plain file.
DiskBuilder GeosDisk() {
  DiskBuilder b(Drive::k1541);
  b.Geos();
  b.AddConverted(GeosDoc("Letter").Seq().Chain(0, Pattern(2 * 254 + 99, 3)).Build());
  b.AddConverted(GeosDoc("Album").Chain(0, Pattern(40, 4)).Chain(5, Pattern(600, 5)).Build());
  b.AddPlain("PROGRAM", 0x82, Pattern(300, 6));
  return b;
}

// Each file a run wrote, by name.
std::map<std::string, Bytes> FilesIn(const TempDir& dir) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : dir.Files()) files[name] = ReadBytes(dir / name);
  return files;
}

// The report after its first line (the disk's, which names the image).
std::string AfterFirstLine(const std::string& out) {
  std::size_t end = out.find('\n');
  return end == std::string::npos ? "" : out.substr(end + 1);
}

class PreservedTest : public ::testing::Test {
 protected:
  // cc1541's G64 of the image at d64 (which it leaves as it was).
  std::string Cc1541G64(const std::string& d64, const std::string& name) {
    std::string g64 = images / name;
    std::string cmd = "cc1541 -g " + g64 + " " + d64 + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return g64;
  }
  TempDir images;
};

TEST_F(PreservedTest, YankGivesTheSameFilesFromCc1541sG64AsFromItsD64) {
  if (!Installed("cc1541")) GTEST_SKIP() << "cc1541 is not installed";
  std::string d64 = GeosDisk().Write(images / "disk.d64");
  Bytes before = ReadBytes(d64);
  std::string g64 = Cc1541G64(d64, "disk.g64");
  ASSERT_EQ(ReadBytes(d64), before);
  WriteBytes(images / "zipped.g64.gz", GzipMember(ReadBytes(g64)));

  TempDir fromD64;
  RunResult r = RunTool("yank", {d64}, {.cwd = fromD64.path()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::map<std::string, Bytes> expected = FilesIn(fromD64);
  ASSERT_EQ(expected.size(), 3u);
  for (const std::string& name : {g64, images / "zipped.g64.gz"}) {
    SCOPED_TRACE(name);
    TempDir fromG64;
    RunResult g = RunTool("yank", {name}, {.cwd = fromG64.path()});
    EXPECT_EQ(g.exitCode, 0) << g.err;
    EXPECT_EQ(g.err, "");
    EXPECT_EQ(g.out.substr(0, g.out.find('<')), r.out.substr(0, r.out.find('<')));
    EXPECT_EQ(AfterFirstLine(g.out), AfterFirstLine(r.out));
    EXPECT_EQ(FilesIn(fromG64), expected) << "byte for byte";
  }
  // The listing too.
  RunResult list = RunTool("yank", {d64, "/L"});
  RunResult listG64 = RunTool("yank", {g64, "/L"});
  EXPECT_EQ(listG64.exitCode, 0);
  EXPECT_EQ(AfterFirstLine(listG64.out), AfterFirstLine(list.out));
}

// A sector the drive could not read is a bad block with the drive's error
// number; the file before it is kept as far as it was read, and the other
// files come out whole.
TEST_F(PreservedTest, DamagedG64GivesItsBadBlocksWithTheDrivesCodes) {
  DiskBuilder b(Drive::k1541);
  Slot plain = b.AddPlain("PLAIN", 0x81, Pattern(600, 1));
  Slot after = b.AddPlain("AFTER", 0x81, Pattern(7, 2));
  const Ts second = b.ChainOf({b.Entry(plain)[1], b.Entry(plain)[2]})[1];
  const Bytes image = b.Build();
  struct Case {
    const char* what;
    std::function<void(GcrBuilder&)> damage;
    int code;
  };
  const int t = second.track, s = second.sector;
  const Case cases[] = {
      {"the header removed", [=](GcrBuilder& g) { g.DropHeader(t, s); }, 20},
      {"the data block removed", [=](GcrBuilder& g) { g.DropData(t, s); }, 22},
      {"the data checksum wrong", [=](GcrBuilder& g) { g.BadDataChecksum(t, s); }, 23},
      {"a data bit flipped", [=](GcrBuilder& g) { g.FlipDataBit(t, s, 100); }, 23},
      {"a checksum bit of the header flipped", [=](GcrBuilder& g) { g.FlipHeaderBit(t, s, 12); },
       27},
      {"a wrong ID", [=](GcrBuilder& g) { g.HeaderId(t, s, 'X', 'Y'); }, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GcrBuilder g = GcrBuilder::G64(image);
    c.damage(g);
    WriteBytes(images / "bad.g64", g.Build());
    TempDir out;
    RunResult r = RunTool("yank", {images / "bad.g64"}, {.cwd = out.path()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Disk \"test disk\", 01, 2A <" + (images / "bad.g64") +
                         ">\n\"plain\" -> PLAIN.SEQ.PART\n\"after\" -> AFTER.SEQ\n");
    EXPECT_EQ(r.err, "ERROR: bad block " + std::to_string(t) + " " + std::to_string(s) + " [" +
                         std::to_string(c.code) + "]\n");
    EXPECT_EQ(ReadBytes(out / "PLAIN.SEQ.PART"), Pattern(254, 1));
    EXPECT_EQ(ReadBytes(out / "AFTER.SEQ"), Pattern(7, 2));
  }
  // A track without sync marks: each of its sectors is error 21, the first
  // block of each file here among them.
  WriteBytes(images / "nosync.g64", GcrBuilder::G64(image).NoSync(t).Build());
  const Ts afterFirst{b.Entry(after)[1], b.Entry(after)[2]};
  ASSERT_EQ(afterFirst.track, t);
  TempDir noSync;
  RunResult n = RunTool("yank", {images / "nosync.g64"}, {.cwd = noSync.path()});
  EXPECT_EQ(n.exitCode, 0);
  EXPECT_EQ(n.out,
            "Disk \"test disk\", 01, 2A <" + (images / "nosync.g64") + ">\n\"plain\"\n\"after\"\n");
  EXPECT_EQ(n.err, "ERROR: bad block " + std::to_string(t) + " " +
                       std::to_string(b.Entry(plain)[2]) + " [21]\nERROR: bad block " +
                       std::to_string(t) + " " + std::to_string(afterFirst.sector) + " [21]\n");
  EXPECT_TRUE(noSync.Files().empty());

  // A file that is not a G64 after its signature is refused whole.
  Bytes broken = GcrBuilder::G64(image).Build();
  broken.resize(12);
  WriteBytes(images / "broken.g64", broken);
  TempDir none;
  RunResult r = RunTool("yank", {images / "broken.g64"}, {.cwd = none.path()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("FATAL: G64 file broken [", 0), 0u) << r.err;
  EXPECT_TRUE(none.Files().empty());
}

// A G64 in an archive is taken as if named on its own, its bad blocks with
// the drive's codes too.
TEST_F(PreservedTest, AG64InAnArchiveGivesItsFiles) {
  DiskBuilder b(Drive::k1541);
  Slot plain = b.AddPlain("PLAIN", 0x81, Pattern(600, 1));
  b.AddPlain("AFTER", 0x81, Pattern(7, 2));
  const Ts second = b.ChainOf({b.Entry(plain)[1], b.Entry(plain)[2]})[1];
  WriteBytes(images / "disks.zip",
             ZipFile({{"DISK.G64", GcrBuilder::G64(b.Build()).Build()},
                      {"BAD.G64.GZ", GzipMember(GcrBuilder::G64(b.Build())
                                                    .BadDataChecksum(second.track, second.sector)
                                                    .Build())}}));
  TempDir out;
  RunResult r = RunTool("yank", {images / "disks.zip"}, {.cwd = out.path()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Archive <" + (images / "disks.zip") +
                       ">\nMember \"DISK.G64\"\nDisk \"test disk\", 01, 2A <DISK.G64>\n"
                       "\"plain\" -> PLAIN.SEQ\n\"after\" -> AFTER.SEQ\n"
                       "Member \"BAD.G64.GZ\"\nDisk \"test disk\", 01, 2A <BAD.G64.GZ>\n"
                       "\"plain\" -> PLAIN.SEQ.PART\n\"after\" -> AFTE1.SEQ\n");
  EXPECT_EQ(r.err, "ERROR: bad block " + std::to_string(second.track) + " " +
                       std::to_string(second.sector) + " [23]\n");
  EXPECT_EQ(ReadBytes(out / "PLAIN.SEQ"), Pattern(600, 1));
  EXPECT_EQ(ReadBytes(out / "PLAIN.SEQ.PART"), Pattern(254, 1));
  EXPECT_EQ(ReadBytes(out / "AFTE1.SEQ"), Pattern(7, 2));
}

TEST_F(PreservedTest, ImgviewShowsAG64sSectorsAsItsD64s) {
  DiskBuilder b(Drive::k1541);
  Slot plain = b.AddPlain("PLAIN", 0x81, Pattern(600, 1));
  const Ts second = b.ChainOf({b.Entry(plain)[1], b.Entry(plain)[2]})[1];
  std::string d64 = b.Write(images / "disk.d64");
  WriteBytes(images / "good.g64", GcrBuilder::G64(b.Build()).Build());
  WriteBytes(
      images / "bad.g64",
      GcrBuilder::G64(b.Build()).DropData(second.track, second.sector).DropHeader(1, 0).Build());
  const std::string answers = "18 0\n18 1\n0\n-1\n";
  RunResult fromD64 = RunTool("imgview", {d64}, {.input = answers});
  ASSERT_EQ(fromD64.exitCode, 0);
  RunResult good = RunTool("imgview", {images / "good.g64"}, {.input = answers});
  EXPECT_EQ(good.exitCode, 0);
  EXPECT_EQ(good.out.substr(0, good.out.find('\n') + 1),
            images / "good.g64" + " [1541 mode] [G64, 0 bad sectors]\n");
  EXPECT_EQ(AfterFirstLine(good.out), AfterFirstLine(fromD64.out));
  EXPECT_NE(AfterFirstLine(good.out).find("0000 - 12 01 41"), std::string::npos) << good.out;

  const std::string ts = std::to_string(second.track) + " " + std::to_string(second.sector);
  RunResult bad = RunTool("imgview", {images / "bad.g64"}, {.input = ts + "\n-1\n"});
  EXPECT_EQ(bad.exitCode, 0);
  EXPECT_EQ(bad.out.substr(0, bad.out.find('\n') + 1),
            images / "bad.g64" + " [1541 mode] [G64, 2 bad sectors]\n");
  EXPECT_NE(bad.err.find("bad block " + ts + " [22]"), std::string::npos) << bad.err;
}

TEST_F(PreservedTest, StashChecksAG64AndRefusesToWriteOne) {
  DiskBuilder b(Drive::k1541);
  b.AddPlain("PLAIN", 0x81, Pattern(600, 1));
  WriteBytes(images / "disk.g64", GcrBuilder::G64(b.Build()).Build());
  WriteBytes(images / "zipped.g64.gz", GzipMember(GcrBuilder::G64(b.Build()).Build()));
  const Bytes before = ReadBytes(images / "disk.g64");
  WriteBytes(images / "new.seq", Pattern(10));
  for (const std::string& name : {images / "disk.g64", images / "zipped.g64.gz"}) {
    SCOPED_TRACE(name);
    RunResult check = RunTool("stash", {"/C", name});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(check.err, "");
  }
  RunResult write = RunTool("stash", {images / "disk.g64", images / "new.seq"});
  EXPECT_EQ(write.exitCode, 2);
  EXPECT_EQ(
      write.err.rfind("FATAL: G64 image not supported [it holds GCR tracks, not sectors]\n", 0), 0u)
      << write.err;
  EXPECT_EQ(ReadBytes(images / "disk.g64"), before);
}

// The check names a bad block of a G64 by the drive's error number, as
// YANK does, not by the error byte its decoding stored.
TEST_F(PreservedTest, StashChecksADamagedG64WithTheDrivesCodes) {
  DiskBuilder b(Drive::k1541);
  Slot plain = b.AddPlain("PLAIN", 0x81, Pattern(600, 1));
  const Ts first{b.Entry(plain)[1], b.Entry(plain)[2]};
  const Ts second = b.ChainOf(first)[1];
  const Bytes image = b.Build();
  const int t = second.track, s = second.sector;
  const struct {
    const char* what;
    std::function<void(GcrBuilder&)> damage;
    Ts bad;  // the block the finding names
    int code;
  } cases[] = {
      {"the header removed", [=](GcrBuilder& g) { g.DropHeader(t, s); }, second, 20},
      {"the data block removed", [=](GcrBuilder& g) { g.DropData(t, s); }, second, 22},
      {"the data checksum wrong", [=](GcrBuilder& g) { g.BadDataChecksum(t, s); }, second, 23},
      {"a checksum bit of the header flipped", [=](GcrBuilder& g) { g.FlipHeaderBit(t, s, 12); },
       second, 27},
      {"a wrong ID", [=](GcrBuilder& g) { g.HeaderId(t, s, 'X', 'Y'); }, second, 29},
      {"the first block's track without sync", [=](GcrBuilder& g) { g.NoSync(first.track); }, first,
       21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GcrBuilder g = GcrBuilder::G64(image);
    c.damage(g);
    const Bytes g64 = g.Build();
    WriteBytes(images / "bad.g64", g64);
    RunResult r = RunTool("stash", {"/C", images / "bad.g64"});
    EXPECT_EQ(r.exitCode, 2);
    const std::string finding = "\"PLAIN\": link to bad block " + std::to_string(c.bad.track) +
                                " " + std::to_string(c.bad.sector) + " [" + std::to_string(c.code) +
                                "]\n";
    EXPECT_EQ(AfterFirstLine(r.out).rfind(finding, 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("bad block"), r.out.rfind("bad block")) << r.out;
    EXPECT_EQ(r.err.rfind("FATAL: damaged image [", 0), 0u) << r.err;
    EXPECT_EQ(ReadBytes(images / "bad.g64"), g64) << "the check writes nothing";
  }
}

// A 40-track image with the tracks an extended DOS adds (17 sectors each)
// and a file whose second block lies on the last of them.
Bytes ExtendedImage(int tracks, bool errorBytes) {
  DiskBuilder b(Drive::k1541Forty);
  b.Geos();
  b.AddPlain("NEAR", 0x82, Pattern(300, 6));
  b.SetLink({40, 0}, {static_cast<uint8_t>(tracks), 16});
  b.Block({40, 0})[2] = 0x11;
  DirEntry e{};
  e[dir::kCbmType] = 0x81;
  e[dir::kFirstTrack] = 40;
  std::fill(e.begin() + dir::kName, e.begin() + dir::kName + dir::kNameLength, dir::kNameFill);
  e[dir::kName] = 'F';
  e[dir::kName + 1] = 'A';
  e[dir::kName + 2] = 'R';
  b.AddEntry(e);
  Bytes image = b.Build();
  image.resize(768 * 256);
  image.resize((768 + (tracks - 40) * 17) * 256, 0);
  std::size_t last = (683 + (tracks - 36) * 17 + 16) * 256;
  image[last] = 0;
  image[last + 1] = 3;
  image[last + 2] = 0x22;
  image[last + 3] = 0x33;
  if (errorBytes) image.resize(image.size() + image.size() / 256, 1);
  return image;
}

TEST_F(PreservedTest, D64sOf41And42TracksAreListedAndExtracted) {
  for (int tracks : {41, 42}) {
    for (bool errorBytes : {false, true}) {
      SCOPED_TRACE(std::to_string(tracks) + (errorBytes ? " tracks with error bytes" : " tracks"));
      Bytes image = ExtendedImage(tracks, errorBytes);
      ASSERT_EQ(image.size(), (tracks == 41 ? 200960u : 205312u) * (errorBytes ? 257 : 256) / 256);
      const std::string name = images / "ext.d64";
      WriteBytes(name, image);
      TempDir out;
      RunResult r = RunTool("yank", {name}, {.cwd = out.path()});
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_EQ(r.out, "GEOS disk \"TEST DISK\", 01, 2A <" + name +
                           ">\n\"NEAR\" -> NEAR.PRG\n\"FAR\" -> FAR.SEQ\n");
      Bytes far(254, 0);
      far[0] = 0x11;
      far.push_back(0x22);
      far.push_back(0x33);
      EXPECT_EQ(ReadBytes(out / "FAR.SEQ"), far);
      EXPECT_EQ(ReadBytes(out / "NEAR.PRG"), Pattern(300, 6));
      RunResult list = RunTool("yank", {name, "/L"});
      EXPECT_EQ(list.exitCode, 0);
      EXPECT_NE(list.out.find("FAR"), std::string::npos) << list.out;

      RunResult view = RunTool("imgview", {name}, {.input = std::to_string(tracks) + " 16\n-1\n"});
      EXPECT_EQ(view.exitCode, 0);
      EXPECT_EQ(view.out.substr(0, view.out.find('\n') + 1), name + " [1541 mode]\n");
      EXPECT_NE(view.out.find("00 03 22 33"), std::string::npos) << view.out;

      WriteBytes(images / "new.seq", Pattern(10));
      RunResult write = RunTool("stash", {name, images / "new.seq"});
      EXPECT_EQ(write.exitCode, 2);
      EXPECT_EQ(write.err.rfind("FATAL: " + std::to_string(tracks) +
                                    "-track image not supported [tracks 36-42 have several BAM "
                                    "layouts]\n",
                                0),
                0u)
          << write.err;
      EXPECT_EQ(ReadBytes(name), image);
      RunResult check = RunTool("stash", {"/C", name});
      EXPECT_EQ(check.exitCode, 2);
      EXPECT_EQ(
          check.err.rfind("FATAL: " + std::to_string(tracks) + "-track image not supported", 0), 0u)
          << check.err;
    }
  }
}

}  // namespace
}  // namespace geos::test
