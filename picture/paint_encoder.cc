#include "picture/paint_encoder.h"

#include <algorithm>
#include <limits>

#include "picture/codes.h"

namespace geos {
namespace {

constexpr int kMostLiteral = kPaintLastLiteral;                       // 64
constexpr int kMostRepeat = kPaintLastRepeat - kPaintRepeatBase;      // 127
constexpr int kMostPatterns = kPaintLastPattern - kPaintLastLiteral;  // 63

enum class Code : uint8_t { kLiteral, kRepeat, kPattern };
struct Step {
  Code code = Code::kLiteral;
  int length = 0;  // bytes decoded
};

}  // namespace

std::array<uint8_t, kPaintStripSize> PaintStripOf(const CardPicture& picture, int strip) {
  std::array<uint8_t, kPaintStripSize> s{};
  std::fill(s.begin() + kPaintColourOffset, s.end(), kPaperColour);
  for (int r = 0; r < kStripRows; ++r) {
    const int row = strip * kStripRows + r;
    if (row >= picture.CardRows()) break;
    for (int c = 0; c < kPaintCards && c < picture.cards; ++c) {
      for (int l = 0; l < 8; ++l) {
        const int y = row * 8 + l;
        if (y < picture.lines)
          s[r * kPaintBitmapSize / 2 + c * 8 + l] =
              picture.bitmap[static_cast<std::size_t>(y) * picture.cards + c];
      }
      s[kPaintColourOffset + r * kPaintCards + c] =
          picture.colours[static_cast<std::size_t>(row) * picture.cards + c];
    }
  }
  return s;
}

std::vector<uint8_t> CompactPaint(std::span<const uint8_t> data) {
  const int n = static_cast<int>(data.size());
  // Equal bytes from each position, and bytes equal to the one 8 further.
  std::vector<int> run(n + 1, 0), period(n + 9, 0);
  for (int i = n - 1; i >= 0; --i) {
    run[i] = i + 1 < n && data[i + 1] == data[i] ? run[i + 1] + 1 : 1;
    period[i] = i + kPaintPatternBytes < n && data[i] == data[i + kPaintPatternBytes]
                    ? period[i + 1] + 1
                    : 0;
  }
  // cost[i]: the fewest bytes that encode data[i..n); step[i] the first code.
  constexpr int kNone = std::numeric_limits<int>::max() / 2;
  std::vector<int> cost(n + 1, kNone);
  std::vector<Step> step(n + 1);
  cost[n] = 0;
  for (int i = n - 1; i >= 0; --i) {
    auto consider = [&](Code code, int length, int bytes) {
      const int total = bytes + cost[i + length];
      if (total < cost[i]) cost[i] = total, step[i] = {code, length};
    };
    for (int len = std::min(kMostLiteral, n - i); len >= 1; --len)
      consider(Code::kLiteral, len, 1 + len);
    for (int len = std::min(kMostRepeat, run[i]); len >= 1; --len) consider(Code::kRepeat, len, 2);
    if (i + kPaintPatternBytes <= n) {
      const int times =
          std::min(kMostPatterns, (kPaintPatternBytes + period[i]) / kPaintPatternBytes);
      for (int t = times; t >= 1; --t)
        consider(Code::kPattern, t * kPaintPatternBytes, 1 + kPaintPatternBytes);
    }
  }
  std::vector<uint8_t> out;
  out.reserve(static_cast<std::size_t>(cost[0]));
  for (int i = 0; i < n; i += step[i].length) {
    const Step& s = step[i];
    switch (s.code) {
      case Code::kLiteral:
        out.push_back(static_cast<uint8_t>(s.length));
        out.insert(out.end(), data.begin() + i, data.begin() + i + s.length);
        break;
      case Code::kRepeat:
        out.push_back(static_cast<uint8_t>(kPaintRepeatBase + s.length));
        out.push_back(data[i]);
        break;
      case Code::kPattern:
        out.push_back(static_cast<uint8_t>(kPaintLastLiteral + s.length / kPaintPatternBytes));
        out.insert(out.end(), data.begin() + i, data.begin() + i + kPaintPatternBytes);
        break;
    }
  }
  return out;
}

}  // namespace geos
