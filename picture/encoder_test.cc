// The two compactions read back: by the decoders GRAFOUT uses and by a small
// decoder of the test's own, and measured against a greedy encoder of the
// same codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "picture/paint.h"
#include "picture/paint_encoder.h"
#include "picture/scrap.h"
#include "picture/scrap_encoder.h"
#include "tests/support/bitmap_builder.h"
#include "tests/support/paint_builder.h"

namespace geos {
namespace {

using test::Bytes;

// geoPaint codes, decoded here independently of picture/paint.cc; every
// zero count is a failure.
Bytes DecodePaintCodes(const Bytes& codes) {
  Bytes out;
  for (std::size_t i = 0; i < codes.size();) {
    const uint8_t c = codes[i++];
    EXPECT_NE(c, 0);
    EXPECT_NE(c, 128);
    if (c <= 64) {
      EXPECT_LE(i + c, codes.size());
      out.insert(out.end(), codes.begin() + i, codes.begin() + i + c);
      i += c;
    } else if (c <= 127) {
      EXPECT_LE(i + 8, codes.size());
      for (int k = 0; k < c - 64; ++k)
        out.insert(out.end(), codes.begin() + i, codes.begin() + i + 8);
      i += 8;
    } else {
      out.insert(out.end(), c - 128, codes.at(i++));
    }
  }
  return out;
}

// Compacted-bitmap codes as GEOS's BitmapUp reads them: code 220 and up a
// pattern of c - 220 code bytes decoded R times; the encoder uses no
// 220, no zero count and no pattern inside a pattern.
Bytes DecodeScrapCodes(const Bytes& codes) {
  Bytes out;
  std::size_t i = 0;
  auto one = [&](std::size_t& at) {
    const uint8_t c = codes.at(at++);
    EXPECT_NE(c, 0);
    EXPECT_NE(c, 128);
    EXPECT_LT(c, 220) << "a pattern inside a pattern, or code 220";
    if (c < 128) {
      out.insert(out.end(), c, codes.at(at++));
    } else {
      for (int k = 0; k < c - 128; ++k) out.push_back(codes.at(at++));
    }
  };
  while (i < codes.size()) {
    const uint8_t c = codes[i];
    if (c < 220) {
      one(i);
      continue;
    }
    const int length = c - 220;
    const int passes = codes.at(i + 1);
    EXPECT_GE(passes, 2);
    const std::size_t start = i + 2;
    for (int p = 0; p < passes; ++p) {
      std::size_t at = start;
      while (at < start + length) one(at);
      EXPECT_EQ(at, start + length) << "the pattern's codes end with it";
    }
    i = start + length;
  }
  return out;
}

Bytes Greedy(const Bytes& data, int longestLiteral) {
  Bytes out;
  Bytes literal;
  auto flush = [&] {
    if (literal.empty()) return;
    out.push_back(
        static_cast<uint8_t>(longestLiteral == 64 ? literal.size() : 128 + literal.size()));
    out.insert(out.end(), literal.begin(), literal.end());
    literal.clear();
  };
  for (std::size_t i = 0; i < data.size();) {
    std::size_t run = 1;
    while (i + run < data.size() && run < 127 && data[i + run] == data[i]) ++run;
    if (run >= 3) {
      flush();
      out.push_back(static_cast<uint8_t>(longestLiteral == 64 ? 128 + run : run));
      out.push_back(data[i]);
      i += run;
    } else {
      literal.push_back(data[i++]);
      if (literal.size() == static_cast<std::size_t>(longestLiteral)) flush();
    }
  }
  flush();
  return out;
}

Bytes Noise(std::size_t n, uint32_t seed) {
  Bytes b(n);
  for (uint8_t& x : b) {
    seed = seed * 1103515245u + 12345u;
    x = static_cast<uint8_t>(seed >> 16);
  }
  return b;
}

// Strips of every kind of content: blank, noise, a fill pattern, the
// builders' mixed strips, long runs that cross the end of the bitmap.
std::vector<Bytes> Strips() {
  std::vector<Bytes> strips;
  strips.push_back(Bytes(kPaintStripSize, 0));
  Bytes noise = Noise(kPaintStripSize, 3);
  std::fill(noise.begin() + kPaintBitmapSize, noise.begin() + kPaintColourOffset, 0);
  strips.push_back(noise);
  Bytes fill(kPaintStripSize, 0x01);
  for (int i = 0; i < kPaintBitmapSize; ++i) fill[i] = (i % 8) % 2 ? 0xAA : 0x55;
  std::fill(fill.begin() + kPaintBitmapSize, fill.begin() + kPaintColourOffset, 0);
  strips.push_back(fill);
  for (uint8_t seed : {1, 2, 9}) strips.push_back(test::PaintStripBytes(seed));
  Bytes runs(kPaintStripSize, 0xFF);
  std::fill(runs.begin() + kPaintBitmapSize, runs.begin() + kPaintColourOffset, 0);
  strips.push_back(runs);
  return strips;
}

TEST(PaintEncoder, ShortestCodesDecodeBackAndBeatGreedy) {
  for (const Bytes& strip : Strips()) {
    Bytes codes = CompactPaint(strip);
    EXPECT_EQ(DecodePaintCodes(codes), strip);
    EXPECT_LE(codes.size(), Greedy(strip, 64).size());
    PaintDecoder decoder;
    decoder.Load(0, codes);
    decoder.Decode();
    EXPECT_EQ(decoder.Fault().message, "");
    ASSERT_TRUE(decoder.Complete());
    EXPECT_TRUE(std::equal(strip.begin(), strip.end(), decoder.Strip().data.begin()));
  }
}

TEST(PaintEncoder, CodesOfKnownStreams) {
  struct Case {
    const char* what;
    Bytes data;
    Bytes codes;
  };
  Bytes eight = {1, 2, 3, 4, 5, 6, 7, 8};
  Bytes twice = eight;
  twice.insert(twice.end(), eight.begin(), eight.end());
  Bytes zeros(300, 0);
  const Case cases[] = {
      {"one byte", {7}, {1, 7}},
      {"a run", Bytes(127, 9), {255, 9}},
      {"a run of 128", Bytes(128, 9), {1, 9, 255, 9}},
      {"eight bytes twice", twice, {66, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"eight bytes 63 times and once more",
       [&] {
         Bytes b;
         for (int i = 0; i < 64; ++i) b.insert(b.end(), eight.begin(), eight.end());
         return b;
       }(),
       {127, 1, 2, 3, 4, 5, 6, 7, 8, 8, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"300 zeros", zeros, {255, 0, 255, 0, 174, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes codes = CompactPaint(c.data);
    EXPECT_EQ(DecodePaintCodes(codes), c.data);
    EXPECT_EQ(codes.size(), c.codes.size());
    // The last eight bytes go as well in a literal run as in a pattern.
    if (std::string(c.what).find("once more") == std::string::npos) {
      EXPECT_EQ(codes, c.codes);
    }
  }
}

// A picture 40 cards wide filled with an 8-line pattern: each line one
// byte across, the pattern's lines in turn; then its colours.
Bytes FillPattern() {
  const uint8_t lines[8] = {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00};
  Bytes b;
  for (int y = 0; y < 200; ++y) b.insert(b.end(), 40, lines[y % 8]);
  b.insert(b.end(), 1000, 0x01);
  return b;
}

std::vector<Bytes> Streams() {
  std::vector<Bytes> streams;
  for (auto [w, h] : {std::pair{40, 200}, {3, 16}, {9, 12}, {1, 1}, {5, 7}})
    streams.push_back(test::ScrapStream(uint8_t(w), uint16_t(h)));
  streams.push_back(Noise(9000, 5));
  streams.push_back(Bytes(9000, 0));
  Bytes dither(2000);
  for (std::size_t i = 0; i < dither.size(); ++i) dither[i] = i % 2 ? 0x55 : 0xAA;
  streams.push_back(dither);
  streams.push_back(FillPattern());
  return streams;
}

TEST(ScrapEncoder, ShortestCodesDecodeBackAndBeatGreedy) {
  for (const Bytes& stream : Streams()) {
    Bytes codes = CompactScrap(stream);
    EXPECT_EQ(DecodeScrapCodes(codes), stream);
    EXPECT_LE(codes.size(), Greedy(stream, 91).size());
  }
}

TEST(ScrapEncoder, PatternsTakeLongRunsAndRepeatedBytes) {
  // 9000 zeros: a pattern of one repeat of 127 (70 passes), then the rest.
  EXPECT_LE(CompactScrap(Bytes(9000, 0)).size(), 8u);
  Bytes dither(2000);
  for (std::size_t i = 0; i < dither.size(); ++i) dither[i] = i % 2 ? 0x55 : 0xAA;
  EXPECT_LE(CompactScrap(dither).size(), 15u);
  // The fill: one pattern of eight repeats (18 bytes) for 25 passes, then
  // the colours.
  EXPECT_LE(CompactScrap(FillPattern()).size(), 18u + 8u + 4u);
}

TEST(ScrapEncoder, ChainReadByTheScrapDecoder) {
  CardPicture picture;
  picture.cards = 3;
  picture.lines = 12;
  picture.bitmap = Noise(36, 8);
  picture.colours = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
  Bytes chain = ScrapChainOf(picture);
  EXPECT_EQ(Bytes(chain.begin(), chain.begin() + 3), (Bytes{3, 12, 0}));
  ScrapDecoder decoder;
  decoder.Load(0, chain);
  decoder.Decode();
  EXPECT_EQ(decoder.Fault().message, "");
  ASSERT_TRUE(decoder.Complete());
  // 36 bitmap bytes and 36 / 8 = 4 colours: the size the decoders expect.
  Bytes expected = picture.bitmap;
  expected.insert(expected.end(), {0x12, 0x34, 0x56, 0x78});
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoder.Picture().data.begin()));
}

}  // namespace
}  // namespace geos
