// GRAFIN as a user runs it: PC pictures into geoPaint documents, photo
// scraps and photo albums. The pictures GRAFOUT writes from the builders'
// files come back pixel for pixel through GRAFOUT again; PNG files of every
// kind PIL writes read as the same pixels; bad input ends with a FATAL line
// and leaves nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "cvt/album_names.h"
#include "cvt/parts.h"
#include "picture/pcx_reader.h"
#include "picture/scrap.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/paint_builder.h"
#include "tests/support/pcx_check.h"
#include "tests/support/runner.h"

namespace geos::test {
namespace {

class GrafinTest : public ::testing::Test {
 protected:
  RunResult Grafin(const std::vector<std::string>& args) {
    return RunTool("grafin", args, {.cwd = dir.path()});
  }
  RunResult Grafout(const std::vector<std::string>& args) {
    return RunTool("grafout", args, {.cwd = dir.path()});
  }
  // The chains of a converted file GRAFIN wrote.
  ConvertedParts Parts(const std::string& name) {
    bytes_ = ReadBytes(dir / name);
    std::string error;
    std::optional<ConvertedParts> parts = TakeApartConverted(bytes_, error);
    EXPECT_TRUE(parts) << error;
    return parts.value_or(ConvertedParts{});
  }
  TempDir dir;

 private:
  Bytes bytes_;
};

CvtBuilder Painting(const std::map<int, Bytes>& chains) {
  CvtBuilder b;
  b.Class("Paint Image V1.1").Name("MONA");
  for (const auto& [k, data] : chains) b.Chain(k, data);
  return b;
}

// A greedy encoder of geoPaint's codes: repeats of three and more, the rest
// in literal runs.
std::size_t GreedyPaintSize(const Bytes& strip) {
  return PaintBuilder().Encode(strip).Build().size();
}

// geoPaint codes decoded by the test itself.
Bytes DecodeStrip(std::span<const uint8_t> codes) {
  Bytes out;
  for (std::size_t i = 0; i < codes.size();) {
    const uint8_t c = codes[i++];
    if (c <= 64) {
      out.insert(out.end(), codes.begin() + i, codes.begin() + i + c);
      i += c;
    } else if (c <= 127) {
      for (int k = 0; k < c - 64; ++k)
        out.insert(out.end(), codes.begin() + i, codes.begin() + i + 8);
      i += 8;
    } else {
      out.insert(out.end(), c - 128, codes[i++]);
    }
  }
  return out;
}

TEST_F(GrafinTest, GeoPaintDocumentsComeBackPixelForPixel) {
  struct Case {
    const char* what;
    std::vector<int> chains;
    int strips;  // strips GRAFOUT writes: up to the last chain
  };
  std::vector<int> all;
  for (int k = 0; k < 45; ++k) all.push_back(k);
  const Case cases[] = {
      {"full page", all, 45},
      {"one strip", {0}, 1},
      {"the last strip only", {44}, 45},
      {"three strips, one missing", {0, 2}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<int, Bytes> chains;
    for (int k : c.chains)
      chains[k] = PaintBuilder().Encode(PaintStripBytes(uint8_t(k + 3))).Build();
    Painting(chains).Write(dir / "MONA.CVT");
    ASSERT_EQ(Grafout({"MONA", "MONA.PCX", "/Q"}).exitCode, 0);
    RunResult r = Grafin({"MONA.PCX", "BACK.CVT", "/O"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "MONA.PCX 640 x " + std::to_string(16 * c.strips) + " -> BACK.CVT \"MONA\"\n");
    ASSERT_EQ(Grafout({"BACK", "BACK.PCX", "/Q"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir / "BACK.PCX"), ReadBytes(dir / "MONA.PCX"));

    // One record per strip, each no longer than a greedy encoding of what
    // it decodes to, and no longer than the builder's strip.
    ConvertedParts parts = Parts("BACK.CVT");
    for (int k = 0; k < 45; ++k) {
      ASSERT_EQ(parts.chains[k].has_value(), k < c.strips) << k;
      if (!parts.chains[k]) continue;
      Bytes decoded = DecodeStrip(*parts.chains[k]);
      ASSERT_EQ(decoded.size(), 1448u) << k;
      EXPECT_LE(parts.chains[k]->size(), GreedyPaintSize(decoded)) << k;
      if (chains.count(k)) {
        EXPECT_LE(parts.chains[k]->size(), chains[k].size()) << k;
      }
    }
  }
}

TEST_F(GrafinTest, PhotoScrapsComeBackPixelForPixel) {
  for (auto [width, height] : {std::pair{40, 200}, {3, 16}, {9, 12}, {1, 1}, {5, 7}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    Bytes stream = ScrapStream(uint8_t(width), uint16_t(height));
    Bytes chain = BitmapBuilder(uint8_t(width), uint16_t(height)).Encode(stream).Build();
    CvtBuilder().Seq().Class("Photo Scrap V1.1").Name("PIC").Chain(0, chain).Write(dir / "PIC.CVT");
    ASSERT_EQ(Grafout({"PIC", "PIC.PCX", "/Q"}).exitCode, 0);
    RunResult r = Grafin({"PIC.PCX", "/S", "/O"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "PIC.PCX " + std::to_string(width * 8) + " x " + std::to_string(height) +
                         " -> PIC.CVT \"PIC\"\n");
    ASSERT_EQ(Grafout({"PIC", "BACK.PCX", "/Q"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir / "BACK.PCX"), ReadBytes(dir / "PIC.PCX"));
    ConvertedParts parts = Parts("PIC.CVT");
    ASSERT_TRUE(parts.chains[0]);
    EXPECT_FALSE(parts.vlir);
    // No longer than a greedy encoding of the stream it decodes to.
    ScrapDecoder decoder;
    decoder.Load(0, *parts.chains[0]);
    decoder.Decode();
    ASSERT_EQ(decoder.Fault().message, "");
    const ScrapPicture& p = decoder.Picture();
    Bytes decoded(p.data.begin(), p.data.begin() + p.count);
    EXPECT_LE(parts.chains[0]->size(),
              BitmapBuilder(uint8_t(width), uint16_t(height)).Encode(decoded).Build().size());
  }
}

TEST_F(GrafinTest, PhotoAlbumsComeBackWithTheirNames) {
  const std::vector<std::pair<int, int>> sizes = {{4, 32}, {6, 40}, {2, 9}};
  CvtBuilder album;
  album.Class("photo album V1.0").Name("HOLIDAY");
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    auto [w, h] = sizes[k];
    album.Chain(int(k), BitmapBuilder(uint8_t(w), uint16_t(h))
                            .Encode(ScrapStream(uint8_t(w), uint16_t(h), uint8_t(k + 1)))
                            .Build());
  }
  album.Write(dir / "HOLIDAY.CVT");
  ASSERT_EQ(Grafout({"HOLIDAY", "H.PCX", "/Q"}).exitCode, 0);
  // The pictures under the names the pages get.
  for (auto [from, to] :
       {std::pair{"H.P00", "lake.pcx"}, {"H.P01", "Sunset.pcx"}, {"H.P02", "harbour_view.pcx"}})
    WriteBytes(dir / to, ReadBytes(dir / from));
  RunResult r = Grafin({"/A", "lake.pcx", "Sunset.pcx", "harbour_view.pcx", "ALBUM.CVT"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out,
            "ALBUM.CVT \"ALBUM\", photo album of 3 pages\n"
            "  1: lake.pcx 32 x 32 \"LAKE\"\n"
            "  2: Sunset.pcx 48 x 40 \"SUNSET\"\n"
            "  3: harbour_view.pcx 16 x 9 \"HARBOUR VIEW\"\n");
  ASSERT_EQ(Grafout({"ALBUM", "B.PCX", "/Q"}).exitCode, 0);
  for (const char* page : {"P00", "P01", "P02"})
    EXPECT_EQ(ReadBytes(dir / (std::string("B.") + page)),
              ReadBytes(dir / (std::string("H.") + page)))
        << page;
  EXPECT_FALSE(std::filesystem::exists(dir / "B.P03")) << "the names record is no picture";
  ConvertedParts parts = Parts("ALBUM.CVT");
  ASSERT_TRUE(parts.chains[3]);
  EXPECT_EQ(ParseAlbumNames(*parts.chains[3]),
            (std::vector<std::string>{"LAKE", "SUNSET", "HARBOUR VIEW"}));
  EXPECT_EQ(std::string(parts.info.begin() + 75, parts.info.begin() + 91), "photo album V2.1");
}

// The info block: class, application, type, the date of the picture file,
// the description and an icon drawn from the picture.
TEST_F(GrafinTest, InfoBlockAndDirectoryEntry) {
  // A black square on white: the icon shows it in its middle.
  std::string ppm = "P3 64 64 255\n";
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      ppm += x >= 16 && x < 48 && y >= 16 && y < 48 ? "0 0 0\n" : "255 255 255\n";
  WriteFile(dir / "logo.ppm", ppm);
  ASSERT_EQ(RunProgram("/usr/bin/touch", {"-d", "2021-03-04 05:06", dir / "logo.ppm"}).exitCode, 0);
  RunResult r = Grafin({"logo.ppm", "-N:My Logo"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "logo.ppm 64 x 64 -> logo.CVT \"My Logo\"\n");
  ConvertedParts p = Parts("logo.CVT");
  EXPECT_TRUE(p.vlir);
  EXPECT_EQ(std::string(p.entry.begin() + 3, p.entry.begin() + 10), "My Logo");
  EXPECT_EQ(p.entry[10], 0xA0);
  EXPECT_EQ(p.entry[22], 7);
  EXPECT_EQ(Bytes(p.entry.begin() + 23, p.entry.begin() + 28), (Bytes{121, 3, 4, 5, 6}));
  EXPECT_EQ(p.entry[28] | p.entry[29] << 8, 1 + 1 + 4) << "info, index and four strips";
  EXPECT_EQ(Bytes(p.info.begin(), p.info.begin() + 3), (Bytes{3, 21, 0xBF}));
  EXPECT_EQ(std::string(p.info.begin() + 75, p.info.begin() + 91), "Paint Image V1.1");
  EXPECT_EQ(std::string(p.info.begin() + 115, p.info.begin() + 131), "geoPaint    V2.0");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.info.data()) + 158), "from logo.ppm");
  // The frame, and the square filling the middle of the inside.
  auto pixel = [&](int x, int y) { return (p.info[3 + y * 3 + x / 8] >> (7 - x % 8)) & 1; };
  for (int x = 0; x < 24; ++x) EXPECT_EQ(pixel(x, 0) & pixel(x, 20), 1);
  EXPECT_EQ(pixel(12, 10), 1);
  EXPECT_EQ(pixel(3, 10), 0);
  RunResult peek = RunTool("peekhead", {"logo"}, {.cwd = dir.path()});
  EXPECT_EQ(peek.exitCode, 0);
}

TEST_F(GrafinTest, LargerPicturesAreCutOrScaled) {
  std::string ppm = "P6 1280 100 255\n" + std::string(1280 * 100 * 3, '\xff');
  WriteFile(dir / "wide.ppm", ppm);
  RunResult refused = Grafin({"wide.ppm"});
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_EQ(refused.out + refused.err,
            "FATAL: picture too large for a geoPaint page [1280 x 100, at most 640 x 720; /C cuts, "
            "/Z scales] in wide.ppm\n");
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"wide.ppm"});
  RunResult cut = Grafin({"wide.ppm", "/C"});
  EXPECT_EQ(cut.out, "wide.ppm 1280 x 100 cut to 640 x 100 -> wide.CVT \"WIDE\"\n");
  RunResult scaled = Grafin({"wide.ppm", "small.cvt", "/Z", "/S"});
  EXPECT_EQ(scaled.out + scaled.err,
            "wide.ppm 1280 x 100 scaled to 320 x 25 -> small.cvt \"WIDE\"\n"
            "WARNING: colours of 35 cards lost [height 25 is no multiple of 8] in wide.ppm\n");
  ASSERT_EQ(Grafout({"small", "small.pcx", "/Q"}).exitCode, 0);
  PictureRead back = ReadPcx(ReadBytes(dir / "small.pcx"));
  EXPECT_EQ(back.picture.width, 320);
  EXPECT_EQ(back.picture.height, 25);
}

// Every card of a true-colour picture, as GRAFOUT shows the result, holds
// at most two colours of the palette.
TEST_F(GrafinTest, TrueColourPictureFitsTheCards) {
  std::string ppm = "P6 96 64 255\n";
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) ppm += {char(x * 2), char(y * 4), char((x + y) & 0xFF)};
  WriteFile(dir / "photo.ppm", ppm);
  for (const char* option : {"/S", "/D"}) {
    SCOPED_TRACE(option);
    ASSERT_EQ(Grafin({"photo.ppm", option, "/O"}).exitCode, 0);
    ASSERT_EQ(Grafout({"photo", "photo.pcx", "/Q"}).exitCode, 0);
    PictureRead back = ReadPcx(ReadBytes(dir / "photo.pcx"));
    ASSERT_EQ(back.error, "");
    for (int cy = 0; cy < 8; ++cy) {
      for (int cx = 0; cx < 12; ++cx) {
        std::set<std::tuple<int, int, int>> colours;
        for (int y = cy * 8; y < cy * 8 + 8; ++y)
          for (int x = cx * 8; x < cx * 8 + 8; ++x) {
            const Rgb& c = back.picture.At(x, y);
            colours.insert({c.red, c.green, c.blue});
          }
        EXPECT_LE(colours.size(), 2u) << cx << " " << cy;
      }
    }
  }
}

// PNG files of every colour type PIL writes give the pixels of the same
// picture in PPM.
TEST_F(GrafinTest, PngOfEveryKindReadsAsItsPixels) {
  const char* script = R"(
import sys
from PIL import Image
d = sys.argv[1]
pal = [(0,0,0),(255,255,255),(255,0,0),(0,0,255),(0x55,0x55,0x55),(0xBB,0xBB,0xBB)]
im = Image.new("RGB", (24, 16))
for y in range(16):
    for x in range(24):
        im.putpixel((x, y), pal[((x // 8) + (y // 8)) % 3 * 2 + ((x + y) % 3 == 0)])
im.save(d + "/rgb.png")
im.save(d + "/ref.ppm")
im.convert("P").save(d + "/p.png")
im.convert("RGBA").save(d + "/rgba.png")
grey = Image.new("L", (24, 16))
for y in range(16):
    for x in range(24):
        grey.putpixel((x, y), [0, 0x55, 0xBB, 255][(x // 8 + y // 8 + (x * y) % 2) % 4] if x < 8 else [0, 255][(x + y) % 2])
grey.save(d + "/l.png"); grey.save(d + "/lref.ppm")
grey.convert("I").point(lambda v: v * 257).convert("I;16").save(d + "/l16.png")
grey.convert("LA").save(d + "/la.png")
bw = grey.point(lambda v: 255 if v > 128 else 0).convert("1")
bw.save(d + "/bw.png"); bw.convert("L").save(d + "/bwref.ppm")
# Transparent pixels lie over white: half of them here.
t = Image.new("RGBA", (8, 8), (255, 0, 0, 255))
for x in range(4):
    for y in range(8):
        t.putpixel((x, y), (0, 0, 255, 0))
t.save(d + "/alpha.png")
r = Image.new("RGB", (8, 8), (255, 0, 0))
for x in range(4):
    for y in range(8):
        r.putpixel((x, y), (255, 255, 255))
r.save(d + "/aref.ppm")
)";
  RunResult made = RunProgram("/usr/bin/python3", {"-c", script, dir.path()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  struct Case {
    const char* png;
    const char* reference;
  };
  // ImageMagick writes the two kinds PIL does not: interlaced, and 16 bits
  // a sample in colour.
  for (auto [args, what] :
       {std::pair{std::vector<std::string>{"ref.ppm", "-interlace", "PNG", "inter.png"}, "inter"},
        {std::vector<std::string>{"ref.ppm", "-depth", "16", "rgb16.png"}, "rgb16"}}) {
    RunResult convert = RunProgram("/usr/bin/convert", args, {.cwd = dir.path()});
    ASSERT_EQ(convert.exitCode, 0) << what << convert.err;
  }
  const Case cases[] = {{"rgb.png", "ref.ppm"},   {"inter.png", "ref.ppm"},
                        {"rgb16.png", "ref.ppm"}, {"p.png", "ref.ppm"},
                        {"rgba.png", "ref.ppm"},  {"l.png", "lref.ppm"},
                        {"l16.png", "lref.ppm"},  {"la.png", "lref.ppm"},
                        {"bw.png", "bwref.ppm"},  {"alpha.png", "aref.ppm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.png);
    RunResult a = Grafin({c.png, "a.cvt", "/S", "/O"});
    ASSERT_EQ(a.exitCode, 0) << a.out << a.err;
    RunResult b = Grafin({c.reference, "b.cvt", "/S", "/O"});
    ASSERT_EQ(b.exitCode, 0) << b.out << b.err;
    EXPECT_EQ(Parts("a.cvt").chains[0].value_or(std::span<const uint8_t>{}).size(),
              Parts("b.cvt").chains[0].value_or(std::span<const uint8_t>{}).size());
    ASSERT_EQ(Grafout({"a", "a.pcx", "/Q"}).exitCode, 0);
    ASSERT_EQ(Grafout({"b", "b.pcx", "/Q"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir / "a.pcx"), ReadBytes(dir / "b.pcx"));
    EXPECT_EQ(PilSamePixels(dir / "a.pcx", dir / c.reference), "PCX P ok\n");
  }
}

// Bad input: a FATAL line, exit code 2, and nothing written.
TEST_F(GrafinTest, BadInputWritesNothing) {
  // A 16-colour PCX of 8 x 8 whose data ends after 5 of its 32 bytes.
  Bytes pcx(130, 0);
  pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 1, pcx[8] = 7, pcx[10] = 7, pcx[65] = 4,
  pcx[66] = 1;
  pcx[128] = 0xC5;
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,
                     0,    0,   13,  'I', 'H',  'D',  'R',  0,    0};
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {"no picture", {"notes.txt"}, "FATAL: not a picture [PNG, PCX, PBM/PGM/PPM] in notes.txt\n"},
      {"cut PCX", {"cut.pcx"}, "FATAL: damaged PCX [cut short] in cut.pcx\n"},
      {"cut PNG", {"cut.png"}, "FATAL: damaged PNG [cut short] in cut.png\n"},
      {"maximum value 0", {"zero.pgm"}, "FATAL: damaged PNM [maximum value 0] in zero.pgm\n"},
      {"size 0", {"empty.ppm"}, "FATAL: empty picture [0 x 4] in empty.ppm\n"},
      {"a bad one among good ones",
       {"good.pgm", "zero.pgm"},
       "FATAL: damaged PNM [maximum value 0] in zero.pgm\n"},
      {"too large for a scrap",
       {"/S", "good.pgm", "-N:x"},
       "FATAL: picture too large for a photo scrap [400 x 8, at most 320 x 200; /C cuts, /Z "
       "scales] in good.pgm\n"},
      {"missing",
       {"none.png"},
       "FATAL: unable to open file none.png\nGRAFIN [/?] picture... [output] [options]\n"},
      {"existing converted file",
       {"good.pgm", "OLD.CVT"},
       "FATAL: file exists OLD.CVT [/O replaces it]\nGRAFIN [/?] picture... [output] [options]\n"},
      {"output with two pictures",
       {"good.pgm", "zero.pgm", "X.CVT"},
       "FATAL: too many arguments\nGRAFIN [/?] picture... [output] [options]\n"},
  };
  WriteFile(dir / "notes.txt", "hello\n");
  WriteBytes(dir / "cut.pcx", pcx);
  WriteBytes(dir / "cut.png", png);
  WriteFile(dir / "zero.pgm", "P2 1 1 0 0\n");
  WriteFile(dir / "empty.ppm", "P6 0 4 255\n");
  WriteFile(dir / "good.pgm", "P5 400 8 255\n" + std::string(3200, 'A'));
  CvtBuilder().Name("OLD").Write(dir / "OLD.CVT");
  const Bytes old = ReadBytes(dir / "OLD.CVT");
  const std::vector<std::string> before = dir.Files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult r = Grafin(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out + r.err, c.message);
    EXPECT_EQ(dir.Files(), before);
  }
  EXPECT_EQ(ReadBytes(dir / "OLD.CVT"), old);
  RunResult replaced = Grafin({"good.pgm", "OLD.CVT", "/O", "/Z"});
  EXPECT_EQ(replaced.exitCode, 0) << replaced.out << replaced.err;
  EXPECT_NE(ReadBytes(dir / "OLD.CVT"), old);

  // An album of 128 pages is refused before any picture is read.
  std::vector<std::string> pages{"/A"};
  for (int i = 0; i < 128; ++i) pages.push_back("p" + std::to_string(i) + ".pgm");
  RunResult many = Grafin(pages);
  EXPECT_EQ(many.exitCode, 2);
  EXPECT_EQ(many.out + many.err,
            "FATAL: too many album pages [128, at most 127]\nGRAFIN [/?] picture... [output] "
            "[options]\n");
}

// A scrap whose height is no multiple of 8 has no colours for the last
// cards of its partial card row: said when they are not black anyway.
TEST_F(GrafinTest, LostColoursOfAPartialCardRow) {
  WriteFile(
      dir / "red.ppm", "P3 16 3 255\n" + [] {
        std::string s;
        for (int i = 0; i < 48; ++i) s += "255 0 0\n";
        return s;
      }());
  RunResult r = Grafin({"red.ppm", "/S"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out + r.err,
            "red.ppm 16 x 3 -> red.CVT \"RED\"\n"
            "WARNING: colours of 2 cards lost [height 3 is no multiple of 8] in red.ppm\n");
  WriteFile(dir / "red.ppm", "P3 16 8 255\n" + std::string(16 * 8, ' ').replace(0, 0, [] {
    std::string s;
    for (int i = 0; i < 128; ++i) s += "255 0 0\n";
    return s;
  }()));
  r = Grafin({"red.ppm", "/S", "/O"});
  EXPECT_EQ(r.out + r.err, "red.ppm 16 x 8 -> red.CVT \"RED\"\n");
}

// The GEOS name is kept as typed and shown in the table of /G or /E.
TEST_F(GrafinTest, GeosNameShownInTheCharacterTable) {
  WriteFile(dir / "x.pgm", "P2 1 1 1 1\n");
  RunResult german = Grafin({"x.pgm", "-N:Gr[n", "/G"});
  EXPECT_EQ(german.out, "x.pgm 1 x 1 -> x.CVT \"Gr\x8En\"\n");
  EXPECT_EQ(Parts("x.CVT").entry[3 + 2], '[');
  RunResult english = Grafin({"x.pgm", "-N:Gr[n", "/O"});
  EXPECT_EQ(english.out, "x.pgm 1 x 1 -> x.CVT \"Gr[n\"\n");
  for (const char* bad : {"-N:", "-N:ABCDEFGHIJKLMNOPQ", "-N:caf\xC3\xA9"}) {
    RunResult r = Grafin({"x.pgm", bad, "/O"});
    EXPECT_EQ(r.exitCode, 2) << bad;
  }
}

// The most pages a file holds: 127, with no room left for the names.
TEST_F(GrafinTest, AlbumOfTheMostPages) {
  std::vector<std::string> args{"/A"};
  for (int i = 0; i < 127; ++i) {
    const std::string name = "p" + std::to_string(i) + ".pgm";
    WriteFile(dir / name, "P2 8 1 255 " + std::to_string(i) + " 0 0 0 0 0 0 0\n");
    args.push_back(name);
  }
  args.push_back("MANY.CVT");
  RunResult r = Grafin(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ConvertedParts parts = Parts("MANY.CVT");
  for (int k = 0; k < 127; ++k) {
    ASSERT_TRUE(parts.chains[k]) << k;
    EXPECT_EQ((*parts.chains[k])[0], 1) << "a picture of one card, not the names";
  }
  RunResult out = Grafout({"MANY", "M.PCX", "/Q"});
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_EQ(out.out, "MANY " + std::string(127, '.') + "\n");
}

// A write that fails part of the way (a full disk) is an internal failure
// that names the file and the reason, and leaves no file: none of the run's, nor a temporary one.
TEST_F(GrafinTest, FullDiskLeavesNothing) {
  std::string ppm = "P6 640 720 255\n";
  for (int i = 0; i < 640 * 720; ++i) ppm += {char(i * 7), char(i / 640), char(i * 13)};
  WriteFile(dir / "big.ppm", ppm);
  RunResult r = RunTool("grafin", {"big.ppm"}, {.cwd = dir.path(), .fileSizeLimit = 20000});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "FATAL: unable to write big.CVT [File too large]\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"big.ppm"});
}

// The done road: GRAFIN's document goes onto a new GEOS disk with STASH,
// and cbmconvert, reading the disk on its own, gives the same file back,
// which GRAFOUT shows as the picture was.
TEST_F(GrafinTest, StashPutsItOnADiskThatCbmconvertReadsBack) {
  if (std::system("command -v cbmconvert >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "cbmconvert is not installed";
  std::map<int, Bytes> chains;
  for (int k : {0, 1, 2})
    chains[k] = PaintBuilder().Encode(PaintStripBytes(uint8_t(k + 5))).Build();
  Painting(chains).Write(dir / "MONA.CVT");
  ASSERT_EQ(Grafout({"MONA", "MONA.PCX", "/Q"}).exitCode, 0);
  ASSERT_EQ(Grafin({"MONA.PCX", "LOGO.CVT"}).exitCode, 0);
  RunResult stash = RunTool("stash", {"WORK.D64", "LOGO.CVT"}, {.cwd = dir.path()});
  ASSERT_EQ(stash.exitCode, 0) << stash.out << stash.err;
  TempDir back;
  const std::string read = "cd " + back.path() + " && cbmconvert -v0 -N -d " + dir / "WORK.D64";
  ASSERT_EQ(std::system((read + " >/dev/null 2>&1").c_str()), 0) << read;
  ASSERT_EQ(back.Files().size(), 1u);
  Bytes got = ReadBytes(back / back.Files()[0]);
  Bytes want = ReadBytes(dir / "LOGO.CVT");
  ASSERT_EQ(got.size(), want.size());
  // Where the file lay on the disk, and cbmconvert's own creator tag, differ.
  for (Bytes* b : {&got, &want}) {
    for (std::size_t i : {1, 2, 19, 20, 28, 29}) (*b)[i] = 0;
    std::fill(b->begin() + 58, b->begin() + 254, 0);
  }
  EXPECT_EQ(got, want);
  WriteBytes(dir / "BACK.CVT", ReadBytes(back / back.Files()[0]));
  ASSERT_EQ(Grafout({"BACK", "BACK.PCX", "/Q"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(dir / "BACK.PCX"), ReadBytes(dir / "MONA.PCX"));
}

}  // namespace
}  // namespace geos::test
