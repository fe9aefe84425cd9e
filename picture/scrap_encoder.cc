#include "picture/scrap_encoder.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>

#include "frame/bytes.h"
#include "picture/codes.h"

namespace geos {
namespace {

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

}  // namespace

std::vector<uint8_t> ScrapStreamOf(const CardPicture& picture) {
  const std::size_t bitmap = picture.bitmap.size();
  std::vector<uint8_t> stream(picture.bitmap);
  const std::size_t colours = std::min(bitmap / 8, picture.colours.size());
  stream.insert(stream.end(), picture.colours.begin(), picture.colours.begin() + colours);
  return stream;
}

std::vector<uint8_t> CompactScrap(std::span<const uint8_t> data) {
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
    if (i + kMostPatternLiteral < n) {
      // Away from the end, without the test of the bound: in lanes.
      const uint8_t here = data[i];
      for (int m = 2; m <= kMostPatternLiteral; ++m)
        same[m] = (same[m] + 1) & -static_cast<int>(data[i + m] == here);
    } else {
      for (int m = 2; m <= kMostPatternLiteral; ++m)
        same[m] = i + m < n && data[i] == data[i + m] ? same[m] + 1 : 0;
    }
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
    // Two passes need m more equal bytes; most m have none, and the
    // division is taken only for those that do.
    for (int m = 2; m <= kMostPatternLiteral && i + 2 * m <= n; ++m) {
      if (same[m] < m) continue;
      const int passes = std::min(kMostPasses, (m + same[m]) / m);
      consider(Code::kLiteralPattern, passes * m, 3 + m, m);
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

std::vector<uint8_t> ScrapChainOf(const CardPicture& picture) {
  std::vector<uint8_t> chain(3);
  chain[0] = static_cast<uint8_t>(picture.cards);
  PutWord(chain, 1, static_cast<uint16_t>(picture.lines));
  std::vector<uint8_t> codes = CompactScrap(ScrapStreamOf(picture));
  chain.insert(chain.end(), codes.begin(), codes.end());
  return chain;
}

}  // namespace geos
