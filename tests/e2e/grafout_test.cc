// GRAFOUT as a user runs it without the screen (/Q): photo scraps, photo
// albums, geoWrite pictures and geoPaint documents into PCX files. Every PCX
// file is read back by Python's PIL and compared pixel by pixel with the
// picture the fixture encoded; every PNG file with the PCX of the same run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "tests/support/bitmap_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/pcx_check.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

class GrafoutTest : public ::testing::Test {
 protected:
  RunResult Run(const std::vector<std::string>& args) {
    return RunTool("grafout", args, {.cwd = dir.path()});
  }
  // PIL's view of the file against the colour numbers of every pixel.
  std::string PilCheck(const std::string& name, int width, int height,
                       const std::vector<uint8_t>& colours) {
    return test::PilCheck(dir / name, width, height, colours);
  }
  TempDir dir;
};

CvtBuilder Scrap(const Bytes& chain, const std::string& cls = "Photo Scrap V1.0") {
  return CvtBuilder().Seq().Class(cls).Name("MY PHOTO").Chain(0, chain);
}

Bytes EncodedScrap(uint8_t width, uint16_t height, uint8_t seed = 1) {
  return BitmapBuilder(width, height).Encode(ScrapStream(width, height, seed)).Build();
}

std::vector<uint8_t> ScrapReference(uint8_t width, uint16_t height, uint8_t seed = 1) {
  return ScrapPixels(width, height, ScrapStream(width, height, seed));
}

TEST_F(GrafoutTest, PhotoScrapsBecomePcxFiles) {
  struct Case {
    uint8_t width;
    uint16_t height;
  };
  for (Case c : {Case{40, 200}, Case{3, 16}, Case{9, 12}, Case{1, 1}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Scrap(EncodedScrap(c.width, c.height)).Write(dir / "PIC.CVT");
    RunResult r = Run({"pic", "/Q", "/F"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "MY PHOTO .\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(PilCheck("pic.PCX", c.width * 8, c.height, ScrapReference(c.width, c.height)),
              "ok\n");
  }
}

TEST_F(GrafoutTest, ScrapWrittenWithPatternCodes) {
  // Ten passes of a pattern that is a repeat of eight 0xF0 bytes, then the
  // colours: a 1 x 80 picture of stripes in white on blue.
  Bytes chain = BitmapBuilder(1, 80).Pattern(10, {8, 0xF0}).Repeat(10, 0x16).Build();
  Scrap(chain).Write(dir / "stripes.cvt");
  RunResult r = Run({"stripes", "out", "-q"});
  ASSERT_EQ(r.exitCode, 0) << r.out;
  Bytes stream(80, 0xF0);
  stream.insert(stream.end(), 10, 0x16);
  EXPECT_EQ(PilCheck("out.PCX", 8, 80, ScrapPixels(1, 80, stream)), "ok\n");
}

TEST_F(GrafoutTest, FaultyScrapByLevel) {
  // 2 x 16: the colours are missing ("has wrong size").
  Bytes stream = ScrapStream(2, 16, 4);
  Bytes bitmap(stream.begin(), stream.begin() + 32);
  Scrap(BitmapBuilder(2, 16).Encode(bitmap).Build()).Write(dir / "bad.cvt");

  RunResult r = Run({"bad", "/Q1", "/F"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "MY PHOTO ");
  EXPECT_EQ(r.err, "FATAL: $00 has wrong size\n");
  EXPECT_FALSE(FileExists(dir / "bad.PCX"));

  // Level 3, the default without the screen: the bitmap in dark grey on light grey.
  std::vector<uint8_t> grey;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      grey.push_back((bitmap[y * 2 + x / 8] >> (7 - x % 8)) & 1 ? 11 : 15);
  for (const char* level : {"/Q", "/Q3", "/Q4"}) {
    SCOPED_TRACE(level);
    r = Run({"bad", level, "/F"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "MY PHOTO .\n");
    EXPECT_EQ(PilCheck("bad.PCX", 16, 16, grey), "ok\n");
  }

  // Level 2: as decoded, in the colours of the positions: all of it was
  // decoded after no known fault, so grey up to the count.
  r = Run({"bad", "/Q2", "/F"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(PilCheck("bad.PCX", 16, 16, grey), "ok\n");
}

TEST_F(GrafoutTest, ScrapWithoutWidthAtLevelTwo) {
  Scrap(BitmapBuilder(0, 8).Build()).Write(dir / "zero.cvt");
  RunResult r = Run({"zero", "/Q2", "/F"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "MY PHOTO ");
  EXPECT_EQ(r.err, "FATAL: no width for pcx file\n");
}

CvtBuilder Album(const std::string& cls, const std::map<int, Bytes>& chains) {
  CvtBuilder b;
  b.Class(cls).Name("HOLIDAY");
  for (const auto& [k, data] : chains) b.Chain(k, data);
  return b;
}

TEST_F(GrafoutTest, PhotoAlbumOnePictureFilePerChain) {
  Album("photo album V1.0",
        {{0, EncodedScrap(2, 8, 1)}, {1, EncodedScrap(3, 9, 2)}, {5, EncodedScrap(1, 24, 3)}})
      .Write(dir / "album.cvt");
  RunResult r = Run({"album", "/Q", "ALBUM.PCX"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "HOLIDAY ...\n");
  EXPECT_EQ(dir.Files(),
            (std::vector<std::string>{"ALBUM.P00", "ALBUM.P01", "ALBUM.P05", "album.cvt"}));
  EXPECT_EQ(PilCheck("ALBUM.P00", 16, 8, ScrapReference(2, 8, 1)), "ok\n");
  EXPECT_EQ(PilCheck("ALBUM.P05", 8, 24, ScrapReference(1, 24, 3)), "ok\n");
  // 9 lines: the partial card row has one line and no colour byte of its own
  // in the expected size (3 x 9 + 3); it reads the zeros behind the stream.
  EXPECT_EQ(PilCheck("ALBUM.P01", 24, 9, ScrapReference(3, 9, 2)), "ok\n");

  RunResult again = Run({"album", "/Q"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.out, "HOLIDAY ...\n");
  EXPECT_EQ(dir.Files().size(), 4u) << "without an output name nothing is written";
}

// A 2.1 album names its pictures in its last chain: that chain is no
// picture. When its length does not fit its count, it is one like any.
TEST_F(GrafoutTest, PhotoAlbumTwoPointOneKeepsItsNamesApart) {
  Bytes names = AlbumNamesChain({"Lake", "Harbour"}, 0x33);
  Album("photo album V2.1", {{0, EncodedScrap(2, 8, 1)}, {3, EncodedScrap(1, 16, 2)}, {4, names}})
      .Write(dir / "album.cvt");
  RunResult r = Run({"album", "/Q", "ALBUM.PCX"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(r.out, "HOLIDAY ..\n");
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"ALBUM.P00", "ALBUM.P03", "album.cvt"}));
  EXPECT_EQ(PilCheck("ALBUM.P00", 16, 8, ScrapReference(2, 8, 1)), "ok\n");
  EXPECT_EQ(PilCheck("ALBUM.P03", 8, 16, ScrapReference(1, 16, 2)), "ok\n");

  // The same chain in a 2.0 album, and a 2.1 names chain whose count lies,
  // are pictures: faulty ones, which level 2 writes as decoded.
  Bytes lying = names;
  lying[0] = 4;
  for (const auto& [cls, last] :
       {std::pair<std::string, Bytes>{"photo album V2.0", names}, {"photo album V2.1", lying}}) {
    SCOPED_TRACE(cls);
    for (const std::string& f : dir.Files()) std::filesystem::remove(dir / f);
    Album(cls, {{0, EncodedScrap(2, 8, 1)}, {4, last}}).Write(dir / "album.cvt");
    r = Run({"album", "/Q2", "ALBUM.PCX"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "HOLIDAY ..\n");
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"ALBUM.P00", "ALBUM.P04", "album.cvt"}));
  }

  // An album whose only chain is its names chain has no picture at all.
  Album("photo album V2.1", {{0, AlbumNamesChain({"Nothing"})}}).Write(dir / "names.cvt");
  r = Run({"names", "/Q", "/F"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "no photo scrapts in \"HOLIDAY\"\n");
  EXPECT_FALSE(FileExists(dir / "names.P00"));
}

TEST_F(GrafoutTest, GeoWritePicturesOnlyFromChain64) {
  Album("Write Image V2.1",
        {{0, Pattern(300)}, {64, EncodedScrap(2, 8, 5)}, {65, EncodedScrap(4, 16, 6)}})
      .Write(dir / "letter.cvt");
  RunResult r = Run({"letter", "/QF"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "HOLIDAY ..\n");
  EXPECT_EQ(PilCheck("letter.P40", 16, 8, ScrapReference(2, 8, 5)), "ok\n");
  EXPECT_EQ(PilCheck("letter.P41", 32, 16, ScrapReference(4, 16, 6)), "ok\n");
}

TEST_F(GrafoutTest, DocumentWithoutPictures) {
  // Text pages in chains 0 to 63 are not pictures.
  Album("Write Image V2.0", {{0, Pattern(300)}, {63, Pattern(20)}}).Write(dir / "text.cvt");
  RunResult r = Run({"text", "/Q", "/F"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "no photo scrapts in \"HOLIDAY\"\n");
  EXPECT_FALSE(FileExists(dir / "text.PCX"));
  // The message comes before any screen would open.
  Album("photo album V1.0", {}).Write(dir / "empty.cvt");
  r = Run({"empty", "/F"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "no photo scrapts in \"HOLIDAY\"\n");
}

TEST_F(GrafoutTest, ClassesAndVersions) {
  struct Case {
    const char* cls;
    bool graphic;
  };
  const Case cases[] = {
      {"Photo Scrap V1.0", true},   {"Photo Scrap V1.9", true},  {"Photo Scrap V2.0", false},
      {"photo scrap V1.0", false},  {"Write Image V2.9", true},  {"Write Image V3.0", false},
      {"Paint Image V1.0", true},   {"Paint Image V2.0", false}, {"photo album V1.5", true},
      {"photo album V2.0", true},   {"photo album V2.1", true},  {"photo album V2.2", false},
      {"geoWrite     V2.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    Album(c.cls, {{0, EncodedScrap(1, 8)}, {64, EncodedScrap(1, 8)}}).Write(dir / "f.cvt");
    RunResult r = Run({"f", "/Q"});
    if (c.graphic) {
      EXPECT_EQ(r.exitCode, 0) << r.out;
    } else {
      EXPECT_EQ(r.exitCode, 2);
      EXPECT_EQ(r.err, "FATAL: not a graphic file\n");
      EXPECT_EQ(r.out, "");
    }
  }
}

CvtBuilder Painting(const std::map<int, Bytes>& chains) {
  CvtBuilder b;
  b.Class("Paint Image V1.1").Name("MONA");
  for (const auto& [k, data] : chains) b.Chain(k, data);
  return b;
}

TEST_F(GrafoutTest, PaintingStripsAndBlankStrips) {
  Bytes strip = PaintStripBytes(7);
  Painting({{2, PaintBuilder().Encode(strip).Build()}}).Write(dir / "mona.cvt");
  RunResult r = Run({"mona", "/Q", "/F"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "MONA ...\n");
  std::vector<uint8_t> expected(640 * 32, 15);  // two blank strips: light grey
  std::vector<uint8_t> third = PaintPixels(strip);
  expected.insert(expected.end(), third.begin(), third.end());
  EXPECT_EQ(PilCheck("mona.PCX", 640, 48, expected), "ok\n");
}

TEST_F(GrafoutTest, FullPainting) {
  std::map<int, Bytes> chains;
  std::vector<uint8_t> expected;
  for (int k = 0; k < 45; ++k) {
    Bytes strip = PaintStripBytes(uint8_t(k + 1));
    chains[k] = PaintBuilder().Encode(strip).Build();
    std::vector<uint8_t> pixels = PaintPixels(strip);
    expected.insert(expected.end(), pixels.begin(), pixels.end());
  }
  Painting(chains).Write(dir / "big.cvt");
  RunResult r = Run({"big", "BIG", "/Q"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "MONA " + std::string(45, '.') + "\n");
  EXPECT_EQ(PilCheck("BIG.PCX", 640, 45 * 16, expected), "ok\n");
}

TEST_F(GrafoutTest, FaultyStripByLevel) {
  Bytes good = PaintStripBytes(2);
  Bytes goodChain = PaintBuilder().Encode(good).Build();
  // Strip 1 stops after 640 bitmap bytes ("has wrong size").
  Bytes half(good.begin(), good.begin() + 640);
  Painting({{0, goodChain}, {1, PaintBuilder().Encode(half).Build()}, {2, goodChain}})
      .Write(dir / "bad.cvt");
  std::vector<uint8_t> first = PaintPixels(good);

  // Level 1: the faulty strip, 32 lines in the colours of the positions,
  // ends a valid file.
  RunResult r = Run({"bad", "/Q1", "/F"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "MONA ..");
  EXPECT_EQ(r.err, "FATAL: #1 has wrong size\n");
  std::vector<uint8_t> expected = first;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 640; ++x) {
      int i = y / 8 * 640 + x / 8 * 8 + y % 8;
      uint8_t byte = i < 640 ? good[i] : 0;
      bool set = (byte >> (7 - x % 8)) & 1;
      // Grey up to the decoded count (no fault offset known), black beyond.
      expected.push_back(i < 640 ? (set ? 11 : 15) : 0);
    }
  }
  EXPECT_EQ(PilCheck("bad.PCX", 640, 48, expected), "ok\n");

  // Level 2: only the strip's own 16 lines go on.
  r = Run({"bad", "/Q2", "/F"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "MONA ...\n");
  std::vector<uint8_t> level2 = first;
  level2.insert(level2.end(), expected.begin() + 640 * 16, expected.begin() + 640 * 32);
  level2.insert(level2.end(), first.begin(), first.end());
  EXPECT_EQ(PilCheck("bad.PCX", 640, 48, level2), "ok\n");

  // Level 3 (the quiet default): written as complete, grey colours.
  r = Run({"bad", "/Q", "/F"});
  EXPECT_EQ(r.exitCode, 0);
  std::vector<uint8_t> level3 = first;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 640; ++x) {
      int i = y / 8 * 640 + x / 8 * 8 + y % 8;
      bool set = ((i < 640 ? good[i] : 0) >> (7 - x % 8)) & 1;
      level3.push_back(set ? 11 : 15);
    }
  level3.insert(level3.end(), first.begin(), first.end());
  EXPECT_EQ(PilCheck("bad.PCX", 640, 48, level3), "ok\n");
}

TEST_F(GrafoutTest, HarmlessCodesInAStripByLevel) {
  // A repeat code 128 in front of an otherwise correct strip, or an empty
  // literal run inside one: the strip is decoded whole and carries its own
  // colours; only its message is set. Levels 2 and 3 (the quiet default)
  // write it as the painting has it.
  Bytes strip = PaintStripBytes(9);
  Bytes inside = PaintBuilder().Encode(Bytes(strip.begin(), strip.begin() + 356)).Build();
  const std::string emptyRun = "ind[0] at " + std::to_string(inside.size()) + " in #0";
  inside.push_back(0);
  const Bytes rest = PaintBuilder().Encode(Bytes(strip.begin() + 356, strip.end())).Build();
  inside.insert(inside.end(), rest.begin(), rest.end());
  struct Case {
    Bytes chain;
    std::string message;
  };
  const Case cases[] = {
      {PaintBuilder().Raw({128, 0x55}).Encode(strip).Build(), "rep[0] at 0 in #0"},
      {inside, emptyRun},
  };
  std::vector<uint8_t> pixels = PaintPixels(strip);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Painting({{0, c.chain}}).Write(dir / "rep.cvt");
    for (const char* level : {"/Q", "/Q2", "/Q3"}) {
      SCOPED_TRACE(level);
      RunResult r = Run({"rep", level, "/F"});
      EXPECT_EQ(r.exitCode, 0);
      EXPECT_EQ(r.out, "MONA .\n");
      EXPECT_EQ(PilCheck("rep.PCX", 640, 16, pixels), "ok\n");
    }
    RunResult r = Run({"rep", "/Q1", "/F"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "MONA .");
    EXPECT_EQ(r.err, "FATAL: " + c.message + "\n");
    EXPECT_EQ(PilCheck("rep.PCX", 640, 16, pixels), "ok\n") << "the faulty strip ends the file";
  }
}

TEST_F(GrafoutTest, PaintingFaults) {
  Painting({}).Write(dir / "none.cvt");
  RunResult r = Run({"none", "/Q", "/F"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "MONA ");
  EXPECT_EQ(r.err, "FATAL: empty painting\n");
  EXPECT_FALSE(FileExists(dir / "none.PCX")) << "a file never finished is not left behind";
  // The file is created before any chain is examined: its failure comes first.
  r = Run({"none", "/Q", dir / "no/such/dir/out"});
  EXPECT_EQ(r.out, "MONA ");
  EXPECT_EQ(r.err, "FATAL: unable to create file " + (dir / "no/such/dir/out.PCX") + "\n");

  Painting({{0, {}}}).Write(dir / "p.cvt");
  r = Run({"p", "/Q", dir / "no/such/dir/out"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "MONA ");
  EXPECT_EQ(r.err, "FATAL: unable to create file " + (dir / "no/such/dir/out.PCX") + "\n");
}

TEST_F(GrafoutTest, FullDiskIsAnInternalFailure) {
  Painting({{0, PaintBuilder().Encode(PaintStripBytes(1)).Build()}}).Write(dir / "p.cvt");
  std::filesystem::create_symlink("/dev/full", dir / "full.PCX");
  RunResult r = Run({"p", "/Q", "full"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "FATAL: unable to write full.PCX [No space left on device]\n");
  EXPECT_EQ(r.out, "MONA .");
}

TEST_F(GrafoutTest, CommandLine) {
  Scrap(EncodedScrap(1, 8)).Write(dir / "PIC.CVT");
  const std::string usage = "GRAFOUT [/?] input [output] [options]";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string out, err;  // the whole of each stream
  };
  const Case cases[] = {
      {{"pic", "out", "/F"}, 2, "", "FATAL: too many arguments\n" + usage + "\n"},
      {{"pic", "a", "b"}, 2, "", "FATAL: too many arguments\n" + usage + "\n"},
      {{"pic", "/"}, 2, "", "FATAL: unknown option /\n" + usage + "\n"},
      {{"pic", "/QX"}, 2, "", "FATAL: unknown option /QX\n" + usage + "\n"},
      {{"pic", "-qn2e"}, 0, "MY PHOTO .\n", ""},
      // The usage line: before the file is open.
      {{"missing", "/Q"}, 2, "", "FATAL: unable to open file\n" + usage + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.code);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
  }

  // The usage screen itself is checked in the baseline suite.
  const std::string screen = Run({"/?"}).out;
  for (auto args : {std::vector<std::string>{"/Q"}, {"pic", "/h"}}) {
    RunResult r = Run(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, screen);
  }
}

TEST_F(GrafoutTest, OutputNamesAndDirectories) {
  Scrap(EncodedScrap(1, 8)).Write(dir / "PIC.CVT");
  ASSERT_EQ(Run({"pic", "/Q"}).exitCode, 0);
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"PIC.CVT"})) << "no output name, no file";
  ASSERT_EQ(Run({"pic", "/Q", "OUT"}).exitCode, 0);
  EXPECT_TRUE(FileExists(dir / "OUT.PCX"));
  // /F names the file after the input, without its directory, in the current one.
  TempDir other;
  Scrap(EncodedScrap(1, 8)).Write(other / "far.cvt");
  ASSERT_EQ(Run({other / "far.cvt", "/QF"}).exitCode, 0);
  EXPECT_TRUE(FileExists(dir / "far.PCX"));
}

// ---- PNG ------------------------------------------------------------------

// What a picture file holds, by its first bytes.
std::string FormatOf(const std::string& path) {
  Bytes b = ReadBytes(path);
  if (b.size() > 8 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') return "PNG";
  if (b.size() >= 128 && b[0] == 0x0A) return "PCX";
  return "? " + std::to_string(b.size()) + " bytes";
}

TEST_F(GrafoutTest, PngHoldsThePixelsOfThePcx) {
  // Each file converted twice, to PCX and with /P; PIL compares the pictures.
  Bytes good = PaintStripBytes(2);
  Bytes half(good.begin(), good.begin() + 640);  // "has wrong size"
  Bytes badScrap = ScrapStream(2, 16, 4);
  badScrap.resize(32);  // without its colours
  struct Case {
    const char* what;
    CvtBuilder file;
    std::string level;
    std::vector<std::pair<std::string, std::string>> pictures;  // PNG, PCX
    int code = 0;
  };
  const Case cases[] = {
      {"painting with a blank strip",
       Painting({{0, PaintBuilder().Encode(PaintStripBytes(7)).Build()},
                 {2, PaintBuilder().Encode(PaintStripBytes(8)).Build()}}),
       "/Q",
       {{"in.PNG", "in.PCX"}}},
      {"faulty strip, stop",
       Painting(
           {{0, PaintBuilder().Encode(good).Build()}, {1, PaintBuilder().Encode(half).Build()}}),
       "/Q1",
       {{"in.PNG", "in.PCX"}},
       2},
      {"faulty strip, continue",
       Painting(
           {{0, PaintBuilder().Encode(half).Build()}, {1, PaintBuilder().Encode(good).Build()}}),
       "/Q2",
       {{"in.PNG", "in.PCX"}}},
      {"faulty strip, black and white",
       Painting({{0, PaintBuilder().Encode(half).Build()}}),
       "/Q3",
       {{"in.PNG", "in.PCX"}}},
      {"photo scrap", Scrap(EncodedScrap(40, 200)), "/Q", {{"in.PNG", "in.PCX"}}},
      {"faulty scrap, black and white",
       Scrap(BitmapBuilder(2, 16).Encode(badScrap).Build()),
       "/Q",
       {{"in.PNG", "in.PCX"}}},
      {"photo album",
       Album("photo album V1.0",
             {{0, EncodedScrap(2, 8, 1)}, {1, EncodedScrap(3, 9, 2)}, {5, EncodedScrap(1, 24, 3)}}),
       "/Q",
       {{"in.00.PNG", "in.P00"}, {"in.01.PNG", "in.P01"}, {"in.05.PNG", "in.P05"}}},
      {"geoWrite document",
       Album("Write Image V2.1",
             {{0, Pattern(300)}, {64, EncodedScrap(2, 8, 5)}, {65, EncodedScrap(4, 16, 6)}}),
       "/Q",
       {{"in.40.PNG", "in.P40"}, {"in.41.PNG", "in.P41"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir run;
    c.file.Write(run / "in.cvt");
    RunResult pcx = RunTool("grafout", {"in", c.level, "/F"}, {.cwd = run.path()});
    RunResult png = RunTool("grafout", {"in", c.level, "/P", "/F"}, {.cwd = run.path()});
    EXPECT_EQ(pcx.exitCode, c.code) << pcx.out;
    EXPECT_EQ(png.exitCode, c.code) << png.out;
    EXPECT_EQ(png.out, pcx.out);
    EXPECT_EQ(png.err, pcx.err);
    EXPECT_EQ(pcx.err, c.code == 0 ? "" : "FATAL: #1 has wrong size\n");
    std::vector<std::string> files{"in.cvt"};
    for (const auto& [pngName, pcxName] : c.pictures) {
      EXPECT_EQ(PilSamePixels(run / pngName, run / pcxName), "PNG P ok\n") << pngName;
      files.push_back(pngName);
      files.push_back(pcxName);
    }
    std::sort(files.begin(), files.end());
    EXPECT_EQ(run.Files(), files);
  }
  // And once against the fixture's own pixels.
  Painting({{0, PaintBuilder().Encode(good).Build()}}).Write(dir / "mona.cvt");
  ASSERT_EQ(Run({"mona", "/Q", "mona.png"}).exitCode, 0);
  EXPECT_EQ(PilCheck("mona.png", 640, 16, PaintPixels(good)), "ok\n");
}

TEST_F(GrafoutTest, PngNamesAndTheOptionP) {
  Scrap(EncodedScrap(1, 8)).Write(dir / "PIC.CVT");
  Album("photo album V1.0", {{0, EncodedScrap(1, 8, 1)}, {2, EncodedScrap(1, 8, 2)}})
      .Write(dir / "HOLIDAY.CVT");
  Album("Write Image V2.0", {{0, Pattern(300)}, {64, EncodedScrap(1, 8, 5)}})
      .Write(dir / "WRITE.CVT");
  struct Case {
    std::vector<std::string> args;
    std::map<std::string, std::string> files;  // made by the run: name, format
  };
  const Case cases[] = {
      {{"pic", "/Q", "/P", "/F"}, {{"pic.PNG", "PNG"}}},
      {{"pic", "-qpf"}, {{"pic.PNG", "PNG"}}},
      {{"pic", "/Q", "/P", "OUT"}, {{"OUT.PNG", "PNG"}}},
      {{"pic", "/Q", "out.Png"}, {{"out.Png", "PNG"}}},
      {{"pic", "/Q", "OUT.png"}, {{"OUT.png", "PNG"}}},
      {{"pic", "/Q", "/P", "OUT.DAT"}, {{"OUT.DAT", "PNG"}}},
      // Without /P and ".png" everything stays PCX.
      {{"pic", "/Q", "OUT"}, {{"OUT.PCX", "PCX"}}},
      {{"pic", "/Q", "OUT.DAT"}, {{"OUT.DAT", "PCX"}}},
      {{"pic", "/Q", "/F"}, {{"pic.PCX", "PCX"}}},
      {{"holiday", "/Q", "ALBUM.PNG"}, {{"ALBUM.00.PNG", "PNG"}, {"ALBUM.02.PNG", "PNG"}}},
      {{"holiday", "/Q", "/P", "ALBUM"}, {{"ALBUM.00.PNG", "PNG"}, {"ALBUM.02.PNG", "PNG"}}},
      {{"holiday", "/Q", "/P", "/F"}, {{"holiday.00.PNG", "PNG"}, {"holiday.02.PNG", "PNG"}}},
      {{"holiday", "/Q", "ALBUM.PCX"}, {{"ALBUM.P00", "PCX"}, {"ALBUM.P02", "PCX"}}},
      {{"write", "/Q", "WRITE.PNG"}, {{"WRITE.40.PNG", "PNG"}}},
      {{"write", "/Q", "/F", "/P"}, {{"write.40.PNG", "PNG"}}},
  };
  const std::vector<std::string> inputs = dir.Files();
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    std::vector<std::string> expected = inputs;
    for (const auto& [name, format] : c.files) {
      expected.push_back(name);
      EXPECT_EQ(FormatOf(dir / name), format) << name;
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Files(), expected);
    for (const auto& [name, format] : c.files) std::filesystem::remove(dir / name);
  }
  // /P with /F and an output name is still one name too many.
  RunResult r = Run({"pic", "OUT", "/P", "/F"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err, "FATAL: too many arguments\nGRAFOUT [/?] input [output] [options]\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(GrafoutTest, UnwritablePng) {
  Painting({{0, PaintBuilder().Encode(PaintStripBytes(1)).Build()}}).Write(dir / "p.cvt");
  // No such directory: the PCX writer's message, with the PNG's name.
  RunResult r = Run({"p", "/Q", "/P", dir / "no/such/dir/out"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "MONA ");
  EXPECT_EQ(r.err, "FATAL: unable to create file " + (dir / "no/such/dir/out.PNG") + "\n");

  // A full disk: an internal failure.
  std::filesystem::create_symlink("/dev/full", dir / "full.PNG");
  r = Run({"p", "/Q", "/P", "full"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "FATAL: unable to write full.PNG [No space left on device]\n");
  EXPECT_EQ(r.out, "MONA .");

  // A directory the user may not write to (the run as an ordinary user).
  TempDir locked(TempDir::Access::Everyone);
  WriteBytes(locked / "p.cvt", ReadBytes(dir / "p.cvt"));
  r = RunTool("grafout", {"p", "/Q", "/P", "/F"}, {.cwd = locked.path(), .asNobody = true});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "MONA ");
  EXPECT_EQ(r.err, "FATAL: unable to create file p.PNG\n");
  EXPECT_EQ(locked.Files(), (std::vector<std::string>{"p.cvt"}));
}

TEST_F(GrafoutTest, PictureWithoutLinesLeavesNoFile) {
  // No picture file may claim lines it does not hold: a PCX header without
  // a line says 65,536 lines (Ymax 0xFFFF), and a PNG cannot have none.
  // Such a picture ends the run as the PNG writer always did, and leaves
  // nothing that looks like a picture.
  Scrap(BitmapBuilder(1, 0).Build()).Write(dir / "flat.cvt");
  // A picture refused as too wide before its height is read has no lines
  // to write at levels 2 and 3: its fault ends the run as at level 1, and
  // the document's next picture is not reached.
  Album("Write Image V2.1", {{0, Pattern(300)},
                             {0x42, BitmapBuilder(41, 65535).Repeat(8, 1).Build()},
                             {0x43, EncodedScrap(1, 8)}})
      .Write(dir / "wide.cvt");
  struct Case {
    std::vector<std::string> args;
    std::string out, err;
    std::string absent;
  };
  const Case cases[] = {
      {{"flat", "/Q", "/F"}, "MY PHOTO ", "FATAL: no height for pcx file\n", "flat.PCX"},
      {{"flat", "/Q", "/P", "/F"}, "MY PHOTO ", "FATAL: no height for png file\n", "flat.PNG"},
      {{"wide", "/Q", "/2", "/F"}, "HOLIDAY .", "FATAL: $42 too wide\n", "wide.P42"},
      {{"wide", "/Q", "/3", "/F"}, "HOLIDAY .", "FATAL: $42 too wide\n", "wide.P42"},
      {{"wide", "/Q", "/3", "/P", "/F"}, "HOLIDAY .", "FATAL: $42 too wide\n", "wide.42.PNG"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"flat.cvt", "wide.cvt"})) << c.absent;
  }
}

TEST_F(GrafoutTest, ScrapSizesByLevel) {
  // Photo scraps are at most 40 cards (320 pixels) wide and 200 lines high,
  // a C64 screen; a wider one, such as a 640-pixel scrap of an 80-column
  // screen, is refused before its height is read and has no line to write
  // at any level, even with the zero bytes behind it that a writer of long
  // files leaves (in a sound scrap they would be faulty repeat codes).
  struct Case {
    uint8_t width;
    uint16_t height;
    const char* level;
    int exitCode;
    std::string fatal;  // empty: the picture is written
    std::size_t padding = 0;
  };
  const Case cases[] = {
      {40, 200, "/Q", 0, ""},
      {40, 200, "/Q2", 0, ""},
      {1, 1, "/Q1", 0, ""},
      {80, 200, "/Q", 2, "$00 too wide", 5000},
      {80, 200, "/Q2", 2, "$00 too wide"},
      {80, 200, "/Q1", 2, "$00 too wide"},
      {80, 8, "/Q3", 2, "$00 too wide"},
      {41, 8, "/Q3", 2, "$00 too wide"},
      {40, 201, "/Q1", 2, "$00 too high"},
      {1, 0, "/Q", 2, "no height for pcx file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " " + c.level);
    std::filesystem::remove(dir / "pic.PCX");
    Bytes chain = EncodedScrap(c.width, c.height);
    chain.resize(chain.size() + c.padding, 0);
    Scrap(chain).Write(dir / "pic.cvt");
    RunResult r = Run({"pic", c.level, "/F"});
    EXPECT_EQ(r.exitCode, c.exitCode);
    if (c.fatal.empty()) {
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(r.out, "MY PHOTO .\n");
      EXPECT_EQ(PilCheck("pic.PCX", c.width * 8, c.height, ScrapReference(c.width, c.height)),
                "ok\n");
    } else {
      EXPECT_EQ(r.out, "MY PHOTO ");
      EXPECT_EQ(r.err, "FATAL: " + c.fatal + "\n");
      EXPECT_EQ(dir.Files(), (std::vector<std::string>{"pic.cvt"}));
    }
  }
  // Behind a sound 320 x 200 scrap the zero bytes are decoded: repeat codes
  // 0 and value 0, harmless but reported, each replacing the one before:
  // level 1 stops with the last pair.
  Bytes padded = EncodedScrap(40, 200);
  const std::size_t end = padded.size();
  padded.resize(end + 5000, 0);
  Scrap(padded).Write(dir / "pic.cvt");
  RunResult stopped = Run({"pic", "/Q1", "/F"});
  EXPECT_EQ(stopped.exitCode, 2);
  EXPECT_EQ(stopped.out, "MY PHOTO ");
  EXPECT_EQ(stopped.err, "FATAL: rep[0] at " + std::to_string(end + 5000 - 2) + " in $00\n");

  // Without an output file there is nothing a missing line could spoil: a
  // too-wide scrap at level 3 is passed over as any damaged one is.
  Scrap(EncodedScrap(80, 200)).Write(dir / "pic.cvt");
  RunResult r = Run({"pic", "/Q"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "MY PHOTO .\n");
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"pic.cvt"}));
}

TEST_F(GrafoutTest, ScreenRunWithoutDisplayIsFatal) {
  Scrap(EncodedScrap(1, 8)).Write(dir / "PIC.CVT");
  RunResult r = RunTool("grafout", {"pic", "/N"},
                        {.cwd = dir.path(), .env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.rfind("FATAL: ", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace geos::test
