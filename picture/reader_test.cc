// The readers of PC pictures: PCX and PBM/PGM/PPM, each kind of file and
// each fault; a truncation loop that reloads every shorter length.
#include <gtest/gtest.h>

#include "picture/pcx_reader.h"
#include "picture/png_reader.h"
#include "picture/pnm_reader.h"
#include "host/png_encoder.h"
#include "picture/rgb_picture.h"
#include "picture/scale.h"

namespace geos {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

std::vector<int> Greys(const RgbPicture& p) {
  std::vector<int> out;
  for (const Rgb& c : p.pixels) out.push_back(c.red);
  return out;
}

TEST(PnmReader, EveryKind) {
  struct Case {
    const char* what;
    Bytes file;
    std::vector<int> greys;
  };
  Bytes p4 = Text("P4 # comment\n3 2\n");
  p4.insert(p4.end(), {0xA0, 0x40});
  Bytes p5 = Text("P5 2 1 65535\n");
  p5.insert(p5.end(), {0xFF, 0xFF, 0x00, 0x00});
  Bytes p6 = Text("P6 1 1 255\n");
  p6.insert(p6.end(), {10, 20, 30});
  const Case cases[] = {
      {"plain bitmap", Text("P1\n3 2\n1 0 1\n010"), {0, 255, 0, 255, 0, 255}},
      {"binary bitmap", p4, {0, 255, 0, 255, 0, 255}},
      {"plain grey", Text("P2 2 1 4 0 4"), {0, 255}},
      {"binary grey of 16 bits", p5, {255, 0}},
      {"plain colour", Text("P3 1 1 15 15 0 0"), {255}},
      {"binary colour", p6, {10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PictureRead r = ReadPnm(c.file);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(Greys(r.picture), c.greys);
  }
}

TEST(PnmReader, Faults) {
  struct Case {
    Bytes file;
    std::string error;
  };
  const Case cases[] = {
      {Text("P2 2 1 0 0 0"), "damaged PNM [maximum value 0]"},
      {Text("P6 0 5 255\n"), "empty picture [0 x 5]"},
      {Text("P6 99999 99999 255\n"), "picture too large [99999 x 99999, at most 33554432 pixels]"},
      {Text("P2 2 1 4 0 5"), "damaged PNM [value above the maximum]"},
      {Text("P6 2 2 255\n123"), "damaged PNM [cut short]"},
      {Text("P3 x"), "damaged PNM [header]"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadPnm(c.file).error, c.error);
}

// A 16-colour file as GRAFOUT writes it: four planes of one bit.
Bytes EgaPcx() {
  Bytes f(128, 0);
  f[0] = 0x0A, f[1] = 5, f[2] = 1, f[3] = 1;
  f[8] = 7;  // 8 x 2
  f[10] = 1;
  for (int i = 0; i < 16; ++i)
    f[16 + 3 * i] = uint8_t(i * 16), f[17 + 3 * i] = 1, f[18 + 3 * i] = 2;
  f[65] = 4, f[66] = 1;
  // Line 0: plane 0 = 0xF0, others 0 -> colours 1,1,1,1,0,0,0,0; line 1:
  // all planes 0xFF in one run of four -> colour 15.
  f.insert(f.end(), {0xC1, 0xF0, 0x00, 0x00, 0x00, 0xC4, 0xFF});
  return f;
}

TEST(PcxReader, SixteenColoursAndTheTruncationLoop) {
  Bytes f = EgaPcx();
  PictureRead r = ReadPcx(f);
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.picture.width, 8);
  EXPECT_EQ(Greys(r.picture),
            (std::vector<int>{16, 16, 16, 16, 0, 0, 0, 0, 240, 240, 240, 240, 240, 240, 240, 240}));
  for (std::size_t n = 0; n < f.size(); ++n) {
    PictureRead cut = ReadPcx(std::span(f).first(n));
    EXPECT_NE(cut.error, "") << n;
    EXPECT_TRUE(cut.picture.pixels.empty());
  }
}

TEST(PcxReader, OtherLayoutsAndFaults) {
  // 256 colours with the palette at the end.
  Bytes eight(128, 0);
  eight[0] = 0x0A, eight[1] = 5, eight[2] = 1, eight[3] = 8, eight[8] = 1, eight[65] = 1,
  eight[66] = 2;
  eight.insert(eight.end(), {0xC1, 0xC3, 0x02});
  eight.push_back(0x0C);
  for (int i = 0; i < 256; ++i) eight.insert(eight.end(), {uint8_t(i), uint8_t(255 - i), 0});
  PictureRead r = ReadPcx(eight);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(Greys(r.picture), (std::vector<int>{0xC3, 2}));
  EXPECT_EQ(r.picture.pixels[0].green, 255 - 0xC3);

  Bytes mono(128, 0);
  mono[0] = 0x0A, mono[1] = 5, mono[2] = 1, mono[3] = 1, mono[8] = 7, mono[65] = 1, mono[66] = 1;
  mono.push_back(0x81);
  r = ReadPcx(mono);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(Greys(r.picture), (std::vector<int>{255, 0, 0, 0, 0, 0, 0, 255}));

  Bytes odd = mono;
  odd[65] = 2, odd[3] = 4;
  EXPECT_EQ(ReadPcx(odd).error, "unsupported PCX [4 bits, 2 planes]");
  Bytes narrow = mono;
  narrow[8] = 9;
  EXPECT_EQ(ReadPcx(narrow).error, "damaged PCX [bytes per line]");
  Bytes noPalette = eight;
  noPalette[noPalette.size() - 769] = 0;
  EXPECT_EQ(ReadPcx(noPalette).error, "damaged PCX [no palette]");

  // A header whose lines (65,535 bytes in each of three planes, 65,536 of
  // them) no stream of this length can fill: cut short, and refused before
  // any memory is taken for the lines (the fuzz target found it).
  Bytes huge(128, 0);
  huge[0] = 0x0A, huge[1] = 5, huge[2] = 1, huge[3] = 8, huge[8] = 7, huge[10] = 0xFF,
  huge[11] = 0xFF, huge[65] = 3, huge[66] = 0xFF, huge[67] = 0xFF;
  huge.insert(huge.end(), 200, 0xFF);
  EXPECT_EQ(ReadPcx(huge).error, "damaged PCX [cut short]");
}

// A PNG of the suite's own encoder reads as its colours; cut short, it is
// damaged; without the library, the loader's reason is the message.
TEST(PngReader, ColoursFaultsAndAMissingLibrary) {
  const std::vector<PngColour> palette = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
  const Bytes pixels = {0x01, 0x23};  // 2 x 2: black, white / red, blue
  Bytes png;
  ASSERT_EQ(EncodePng({2, 2, palette, pixels}, png), std::nullopt);
  PictureRead r = ReadPng(png);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(Greys(r.picture), (std::vector<int>{0, 255, 255, 0}));
  EXPECT_EQ(r.picture.pixels[3].blue, 255);
  EXPECT_EQ(ReadPng(std::span(png).first(png.size() - 20)).error.rfind("damaged PNG [", 0), 0u);
  UsePngLibrary("libgeos-no-such-png.so");
  PictureRead missing = ReadPng(png);
  UsePngLibrary("");
  EXPECT_EQ(missing.error.rfind("unable to load the PNG library", 0), 0u) << missing.error;
  EXPECT_TRUE(missing.picture.pixels.empty());
}

// The header's size, known before the pixels, is the size ReadPng gives;
// no size from a file whose header chunk is missing, cut or refused.
TEST(PngReader, HeaderSizeIsTheSizeRead) {
  const std::vector<PngColour> palette = {{0, 0, 0}, {255, 255, 255}};
  for (auto [width, height] : {std::pair{1u, 1u}, {3u, 2u}, {300u, 7u}, {2u, 260u}}) {
    const Bytes pixels(PngRowBytes(width) * height, 0x10);
    Bytes png;
    ASSERT_EQ(EncodePng({width, height, palette, pixels}, png), std::nullopt);
    const std::optional<PictureExtent> size = PngHeaderSize(png);
    ASSERT_TRUE(size) << width;
    const PictureRead r = ReadPng(png);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(size->width, r.picture.width);
    EXPECT_EQ(size->height, r.picture.height);
    // The header whole, the pixels cut: the size is known, the file damaged.
    const std::span<const uint8_t> cut = std::span(png).first(40);
    EXPECT_TRUE(PngHeaderSize(cut));
    EXPECT_NE(ReadPng(cut).error, "");
  }
  Bytes png;
  ASSERT_EQ(EncodePng({2, 2, palette, Bytes{0x01, 0x10}}, png), std::nullopt);
  EXPECT_FALSE(PngHeaderSize(std::span(png).first(23)));
  Bytes otherChunk = png;
  otherChunk[12] = 'X';
  EXPECT_FALSE(PngHeaderSize(otherChunk));
  Bytes empty = png;
  std::fill(empty.begin() + 16, empty.begin() + 20, 0);  // width 0
  EXPECT_FALSE(PngHeaderSize(empty));
  Bytes huge = png;
  huge[16] = 0x7F;  // 2^30 and more across
  EXPECT_FALSE(PngHeaderSize(huge));
}

// Read fitted, a PNG is the picture read whole and then scaled down, the
// same bytes; one that fits is as it is; a damaged one is the same fault.
TEST(PngReader, ReadFittedIsReadWholeAndScaled) {
  std::vector<PngColour> palette;
  for (int c = 0; c < 16; ++c)
    palette.push_back({static_cast<uint8_t>(c * 17), static_cast<uint8_t>(255 - c * 13),
                       static_cast<uint8_t>(c * 29 % 256)});
  struct Case {
    uint32_t width, height;
    int mostWidth, mostHeight;
  };
  const Case cases[] = {{640, 400, 320, 200}, {333, 250, 320, 200}, {100, 900, 320, 200},
                        {96, 64, 320, 200},   {321, 10, 320, 200},  {50, 201, 480, 200}};
  for (const Case& c : cases) {
    Bytes pixels(PngRowBytes(c.width) * c.height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    Bytes png;
    ASSERT_EQ(EncodePng({c.width, c.height, palette, pixels}, png), std::nullopt);
    const PictureRead whole = ReadPng(png);
    ASSERT_EQ(whole.error, "");
    const PictureSize fitted =
        FittedSize(whole.picture.width, whole.picture.height, c.mostWidth, c.mostHeight);
    const RgbPicture want = ScalePictureDown(whole.picture, fitted.width, fitted.height);
    PictureExtent size;
    const PictureRead got = ReadPngFitted(png, c.mostWidth, c.mostHeight, size);
    ASSERT_EQ(got.error, "");
    EXPECT_EQ(size.width, static_cast<int>(c.width));
    EXPECT_EQ(size.height, static_cast<int>(c.height));
    ASSERT_EQ(got.picture.width, want.width) << c.width;
    ASSERT_EQ(got.picture.height, want.height) << c.width;
    for (std::size_t i = 0; i < want.pixels.size(); ++i) {
      ASSERT_EQ(got.picture.pixels[i].red, want.pixels[i].red) << c.width << " at " << i;
      ASSERT_EQ(got.picture.pixels[i].green, want.pixels[i].green) << c.width << " at " << i;
      ASSERT_EQ(got.picture.pixels[i].blue, want.pixels[i].blue) << c.width << " at " << i;
    }
    const std::span<const uint8_t> cut = std::span(png).first(png.size() / 2);
    EXPECT_EQ(ReadPngFitted(cut, c.mostWidth, c.mostHeight, size).error, ReadPng(cut).error);
  }
}

// The PNM header's size is the size ReadPnm gives; nothing for a header
// it refuses, whether or not the pixels follow.
TEST(PnmReader, HeaderSizeIsTheSizeRead) {
  using namespace std::string_literals;
  const std::string whole[] = {"P1 2 2 1 0 0 1"s,         "P2 # grey\n 3 1 9 0 4 9"s,
                               "P3 1 1 255 1 2 3"s,       "P4 9 1\n\xFF\x80"s,
                               "P5 2 1 65535\n\0\1\0\2"s, "P6\t1\n2 255\n\1\2\3\4\5\6"s};
  for (const std::string& text : whole) {
    const Bytes bytes = Text(text);
    const PictureRead r = ReadPnm(bytes);
    ASSERT_EQ(r.error, "") << text;
    const std::optional<PictureExtent> size = PnmHeaderSize(bytes);
    ASSERT_TRUE(size) << text;
    EXPECT_EQ(size->width, r.picture.width) << text;
    EXPECT_EQ(size->height, r.picture.height) << text;
  }
  // The header whole, the pixels missing: sized, and damaged when read.
  EXPECT_TRUE(PnmHeaderSize(Text("P6 4 4 255\n\1\2")));
  EXPECT_NE(ReadPnm(Text("P6 4 4 255\n\1\2")).error, "");
  for (const char* text : {"P6 4", "P6 4 4", "P6 0 4 255\n", "P6 4 4 0\n", "P6 4 4 65536\n",
                           "P6 99999 99999 255\n", "P7 1 1 255\n", "Q6 1 1 255\n"})
    EXPECT_FALSE(PnmHeaderSize(Text(text))) << text;
}

TEST(PcPicture, KindsByTheirFirstBytes) {
  EXPECT_EQ(SniffPicture(EgaPcx()), PcPictureKind::kPcx);
  EXPECT_EQ(SniffPicture(Text("P6 1 1 1\n")), PcPictureKind::kPnm);
  EXPECT_EQ(SniffPicture(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}), PcPictureKind::kPng);
  EXPECT_EQ(ReadPcPicture(Text("hello")).error, "not a picture [PNG, PCX, PBM/PGM/PPM]");
  EXPECT_EQ(ReadPcPicture({}).error, "not a picture [PNG, PCX, PBM/PGM/PPM]");
}

}  // namespace
}  // namespace geos
