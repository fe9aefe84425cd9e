#include "picture/scale.h"

#include <algorithm>
#include <cmath>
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

uint8_t Channel(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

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

RgbPicture ScalePictureDown(const RgbPicture& picture, int width, int height) {
  const std::vector<Cover> across = Covers(picture.width, width);
  const std::vector<Cover> down = Covers(picture.height, height);
  // Across first, into lines of the old height and the new width.
  std::vector<double> wide(static_cast<std::size_t>(width) * picture.height * 3);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Cover& c = across[static_cast<std::size_t>(x)];
      double r = 0, g = 0, b = 0;
      for (std::size_t k = 0; k < c.weights.size(); ++k) {
        const Rgb& p = picture.At(c.first + static_cast<int>(k), y);
        r += p.red * c.weights[k];
        g += p.green * c.weights[k];
        b += p.blue * c.weights[k];
      }
      double* out = &wide[(static_cast<std::size_t>(y) * width + x) * 3];
      out[0] = r, out[1] = g, out[2] = b;
    }
  }
  RgbPicture out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const Cover& c = down[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      double r = 0, g = 0, b = 0;
      for (std::size_t k = 0; k < c.weights.size(); ++k) {
        const double* in = &wide[((c.first + k) * width + x) * 3];
        r += in[0] * c.weights[k];
        g += in[1] * c.weights[k];
        b += in[2] * c.weights[k];
      }
      out.pixels[static_cast<std::size_t>(y) * width + x] = {Channel(r), Channel(g), Channel(b)};
    }
  }
  return out;
}

}  // namespace geos
