// The two compactions read back: by the decoders GRAFOUT uses and by a small
// decoder of the test's own, and measured against a greedy encoder of the
// same codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <span>
#include <cstdint>
#include <vector>

#include "picture/codes.h"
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

// The shortest-encoding pass as it was first written, each count of
// passes divided out and each comparison bounded: the pass in use takes
// shortcuts and must give the same codes.
namespace first_way {
constexpr int kMostRepeat = kScrapLastRepeat;                            // 127
constexpr int kMostLiteral = kScrapLastLiteral - kScrapLiteralBase - 1;  // 91
constexpr int kMostPasses = 255;
constexpr int kMostPatternCodes = 255 - kScrapPatternBase;  // 35 code bytes in a pattern
constexpr int kMostPatternLiteral = kMostPatternCodes - 1;  // its literal run: 34 bytes

enum class Code : uint8_t { kRepeat, kLiteral, kRepeatPattern, kLiteralPattern, kRunsPattern };
constexpr int kMostPatternRuns = kMostPatternCodes / 2;  // 17 repeat codes in a pattern
struct Step {
  Code code = Code::kLiteral;
  int length = 0;  // bytes decoded
  int unit = 0;    // patterns: the bytes one pass decodes
};

std::vector<uint8_t> CompactedFirstWay(std::span<const uint8_t> data) {
  const int n = static_cast<int>(data.size());
  std::vector<int> run(n + 1, 0);
  for (int i = n - 1; i >= 0; --i)
    run[i] = i + 1 < n && data[i + 1] == data[i] ? run[i + 1] + 1 : 1;
  // same[m]: how many bytes from i equal the byte m further on, for the i
  // the pass below stands at (it runs from the end).
  std::array<int, kMostPatternLiteral + 1> same{};
  constexpr int kNone = std::numeric_limits<int>::max() / 2;
  std::vector<int> cost(n + 1, kNone);
  std::vector<Step> step(n + 1);
  cost[n] = 0;
  // The best ends of a literal run and of a repeat from i: the j after i,
  // at most the longest code away (and for a repeat inside the run at i),
  // that give the fewest bytes, the farthest of equals first, as taking
  // every length from the longest down would choose. Each queue holds the
  // ends that can still come first, the best at its front.
  std::deque<int> literalEnds, repeatEnds;
  auto push = [](std::deque<int>& ends, int j, auto value) {
    while (!ends.empty() && value(ends.back()) > value(j)) ends.pop_back();
    ends.push_back(j);
  };
  for (int i = n - 1; i >= 0; --i) {
    for (int m = 2; m <= kMostPatternLiteral; ++m)
      same[m] = i + m < n && data[i] == data[i + m] ? same[m] + 1 : 0;
    auto consider = [&](Code code, int length, int bytes, int unit) {
      const int total = bytes + cost[i + length];
      if (total < cost[i]) cost[i] = total, step[i] = {code, length, unit};
    };
    push(literalEnds, i + 1, [&](int j) { return j + cost[j]; });
    while (literalEnds.front() > i + kMostLiteral) literalEnds.pop_front();
    const int literal = literalEnds.front() - i;
    consider(Code::kLiteral, literal, 1 + literal, literal);
    if (run[i] == 1) repeatEnds.clear();
    push(repeatEnds, i + 1, [&](int j) { return cost[j]; });
    while (repeatEnds.front() > i + kMostRepeat) repeatEnds.pop_front();
    consider(Code::kRepeat, repeatEnds.front() - i, 2, repeatEnds.front() - i);
    // A run longer than one repeat: a pattern of one repeat code, passes
    // times (4 bytes: code, passes, repeat code, value).
    if (run[i] > kMostRepeat) {
      for (int passes = 2; passes <= kMostPasses; ++passes) {
        const int unit = std::min(kMostRepeat, run[i] / passes);
        if (unit == 0) break;
        consider(Code::kRepeatPattern, unit * passes, 4, unit);
      }
    }
    // Bytes that repeat every m: a pattern of one literal run of m, as
    // many passes as they go on.
    for (int m = 2; m <= kMostPatternLiteral && i + 2 * m <= n; ++m) {
      const int passes = std::min(kMostPasses, (m + same[m]) / m);
      if (passes >= 2) consider(Code::kLiteralPattern, passes * m, 3 + m, m);
    }
    // Where a run begins: a pattern of the next k runs (up to 17 repeat
    // codes), as many passes as those bytes come again; the lines of a
    // fill pattern in a picture are such runs.
    if (i == 0 || data[i] != data[i - 1]) {
      int period = 0;
      for (int k = 1; k <= kMostPatternRuns; ++k) {
        const int at = i + period;
        if (at >= n || run[at] > kMostRepeat) break;
        period += run[at];
        int passes = 1;
        while (passes < kMostPasses && i + (passes + 1) * period <= n &&
               std::equal(data.begin() + i, data.begin() + i + period,
                          data.begin() + i + passes * period))
          ++passes;
        if (passes >= 2) consider(Code::kRunsPattern, passes * period, 2 + 2 * k, period);
      }
    }
  }
  std::vector<uint8_t> out;
  out.reserve(static_cast<std::size_t>(cost[0]));
  for (int i = 0; i < n; i += step[i].length) {
    const Step& s = step[i];
    switch (s.code) {
      case Code::kRepeat:
        out.push_back(static_cast<uint8_t>(s.length));
        out.push_back(data[i]);
        break;
      case Code::kLiteral:
        out.push_back(static_cast<uint8_t>(kScrapLiteralBase + s.length));
        out.insert(out.end(), data.begin() + i, data.begin() + i + s.length);
        break;
      case Code::kRepeatPattern:
        // The pattern code counts the code bytes it replays; the passes follow.
        out.push_back(static_cast<uint8_t>(kScrapPatternBase + 2));
        out.push_back(static_cast<uint8_t>(s.length / s.unit));
        out.push_back(static_cast<uint8_t>(s.unit));
        out.push_back(data[i]);
        break;
      case Code::kRunsPattern: {
        // The runs of one period, as they were found: each a whole run.
        std::vector<uint8_t> body;
        for (int at = i; at < i + s.unit; at += run[at]) {
          body.push_back(static_cast<uint8_t>(run[at]));
          body.push_back(data[at]);
        }
        out.push_back(static_cast<uint8_t>(kScrapPatternBase + body.size()));
        out.push_back(static_cast<uint8_t>(s.length / s.unit));
        out.insert(out.end(), body.begin(), body.end());
        break;
      }
      case Code::kLiteralPattern:
        out.push_back(static_cast<uint8_t>(kScrapPatternBase + 1 + s.unit));
        out.push_back(static_cast<uint8_t>(s.length / s.unit));
        out.push_back(static_cast<uint8_t>(kScrapLiteralBase + s.unit));
        out.insert(out.end(), data.begin() + i, data.begin() + i + s.unit);
        break;
    }
  }
  return out;
}

}  // namespace first_way

TEST(ScrapEncoder, CodesAreThoseOfTheFirstWay) {
  std::vector<Bytes> streams = {Bytes(9000, 0), FillPattern(), Bytes{1}, Bytes{1, 2}, Bytes{}};
  uint32_t seed = 11;
  for (int kind = 0; kind < 6; ++kind) {
    Bytes s;
    for (int i = 0; i < 3000 + kind * 517; ++i) {
      seed = seed * 1103515245u + 12345u;
      const uint8_t noise = static_cast<uint8_t>(seed >> 24);
      // Noise, runs, bytes repeating every few, and mixtures of them.
      switch (kind) {
        case 0:
          s.push_back(noise);
          break;
        case 1:
          s.push_back(static_cast<uint8_t>((i / 40) % 3));
          break;
        case 2:
          s.push_back(static_cast<uint8_t>(i % (2 + (i / 300) % 33)));
          break;
        case 3:
          s.push_back(noise < 40 ? noise : static_cast<uint8_t>(i % 7));
          break;
        case 4:
          s.push_back(static_cast<uint8_t>((i / 9) % 2 ? 0xFF : i % 5));
          break;
        default:
          s.push_back(noise & 0x81);
          break;
      }
    }
    streams.push_back(s);
  }
  for (const Bytes& s : streams)
    EXPECT_EQ(CompactScrap(s), first_way::CompactedFirstWay(s)) << s.size();
}

}  // namespace
}  // namespace geos
