#include "picture/scale.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace geos {
namespace {

// The weights of one direction: for each new pixel the old pixels it
// covers, each with the share of it that falls inside.
struct Cover {
  int first = 0;
  std::vector<double> weights;
};

std::vector<Cover> Covers(int from, int to) {
  std::vector<Cover> covers(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double start = i * step, end = (i + 1) * step;
    Cover& c = covers[static_cast<std::size_t>(i)];
    c.first = static_cast<int>(std::floor(start));
    for (int j = c.first; j < from && j < end; ++j) {
      const double share = std::min<double>(j + 1, end) - std::max<double>(j, start);
      if (share > 0) c.weights.push_back(share / step);
    }
  }
  return covers;
}

// The sum rounded half away from zero into 0..255: std::lround and a clamp,
// without the library call (the part below the point of a sum under 256 is
// exact, so the halves fall where lround has them).
uint8_t Channel(double v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  const int whole = static_cast<int>(v);
  return static_cast<uint8_t>(whole + (v - whole >= 0.5 ? 1 : 0));
}

}  // namespace

RgbPicture CutPicture(const RgbPicture& picture, int width, int height) {
  RgbPicture out;
  out.width = std::min(width, picture.width);
  out.height = std::min(height, picture.height);
  out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.pixels.push_back(picture.At(x, y));
  return out;
}

PictureSize FittedSize(int width, int height, int mostWidth, int mostHeight) {
  if (width <= mostWidth && height <= mostHeight) return {width, height};
  const double scale =
      std::min(static_cast<double>(mostWidth) / width, static_cast<double>(mostHeight) / height);
  return {std::clamp(static_cast<int>(width * scale), 1, mostWidth),
          std::clamp(static_cast<int>(height * scale), 1, mostHeight)};
}

// Across first, each old line into one of the new width, held in a ring
// of as many lines as the most that one new line covers; then down, each
// new line from the held lines it covers. The sums are taken in the same
// order as over the whole picture at once, so the bytes do not depend on
// how the lines come.
struct DownScaler::Plan {
  int fromWidth = 0, fromHeight = 0;
  std::vector<Cover> across, down;
  std::size_t ring = 1;      // lines held
  std::vector<double> held;  // ring * width * 3 sums
  int lines = 0;             // old lines in so far
  int made = 0;              // new lines made so far
  RgbPicture out;

  // The new lines whose old lines are all in, in order.
  void MakeLines() {
    const int width = out.width;
    while (made < out.height) {
      const Cover& c = down[static_cast<std::size_t>(made)];
      if (c.first + static_cast<int>(c.weights.size()) > lines) return;
      Rgb* line = &out.pixels[static_cast<std::size_t>(made) * width];
      for (int x = 0; x < width; ++x) {
        double r = 0, g = 0, b = 0;
        for (std::size_t k = 0; k < c.weights.size(); ++k) {
          const std::size_t at = (c.first + k) % ring;
          const double* in = &held[(at * width + x) * 3];
          r += in[0] * c.weights[k];
          g += in[1] * c.weights[k];
          b += in[2] * c.weights[k];
        }
        line[x] = {Channel(r), Channel(g), Channel(b)};
      }
      ++made;
    }
  }
};

DownScaler::DownScaler(int fromWidth, int fromHeight, int width, int height) : plan_(new Plan) {
  Plan& p = *plan_;
  p.fromWidth = fromWidth;
  p.fromHeight = fromHeight;
  p.across = Covers(fromWidth, width);
  p.down = Covers(fromHeight, height);
  for (const Cover& c : p.down) p.ring = std::max(p.ring, c.weights.size());
  p.held.resize(p.ring * static_cast<std::size_t>(width) * 3);
  p.out.width = width;
  p.out.height = height;
  p.out.pixels.resize(static_cast<std::size_t>(width) * height);
  p.MakeLines();
}

DownScaler::~DownScaler() { delete plan_; }

void DownScaler::AddLine(const Rgb* line) {
  Plan& p = *plan_;
  if (p.lines >= p.fromHeight) return;
  const int width = p.out.width;
  double* sums = &p.held[(static_cast<std::size_t>(p.lines) % p.ring) * width * 3];
  for (int x = 0; x < width; ++x) {
    const Cover& c = p.across[static_cast<std::size_t>(x)];
    double r = 0, g = 0, b = 0;
    for (std::size_t k = 0; k < c.weights.size(); ++k) {
      const Rgb& px = line[c.first + static_cast<int>(k)];
      r += px.red * c.weights[k];
      g += px.green * c.weights[k];
      b += px.blue * c.weights[k];
    }
    double* out = &sums[static_cast<std::size_t>(x) * 3];
    out[0] = r, out[1] = g, out[2] = b;
  }
  ++p.lines;
  p.MakeLines();
}

RgbPicture DownScaler::Take() { return std::move(plan_->out); }

RgbPicture ScalePictureDown(const RgbPicture& picture, int width, int height) {
  DownScaler scaler(picture.width, picture.height, width, height);
  for (int y = 0; y < picture.height; ++y)
    scaler.AddLine(&picture.pixels[static_cast<std::size_t>(y) * picture.width]);
  return scaler.Take();
}

}  // namespace geos
