#include "tools/grafin/icon.h"

#include <algorithm>
#include <vector>

#include "picture/scale.h"

namespace geos::grafin {
namespace {

constexpr int kIconWidth = 24, kIconHeight = 21;
constexpr int kInsideWidth = kIconWidth - 2, kInsideHeight = kIconHeight - 2;

void Set(Icon& icon, int x, int y) {
  icon[static_cast<std::size_t>(y) * 3 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

int Brightness(const Rgb& c) { return (299 * c.red + 587 * c.green + 114 * c.blue) / 1000; }

}  // namespace

Icon IconOf(const RgbPicture& picture) {
  Icon icon{};
  for (int x = 0; x < kIconWidth; ++x) Set(icon, x, 0), Set(icon, x, kIconHeight - 1);
  for (int y = 0; y < kIconHeight; ++y) Set(icon, 0, y), Set(icon, kIconWidth - 1, y);
  // A picture smaller than the inside is spread over it, pixel by pixel.
  PictureSize size;
  const double scale = std::min(static_cast<double>(kInsideWidth) / picture.width,
                                static_cast<double>(kInsideHeight) / picture.height);
  size.width = std::clamp(static_cast<int>(picture.width * scale + 0.5), 1, kInsideWidth);
  size.height = std::clamp(static_cast<int>(picture.height * scale + 0.5), 1, kInsideHeight);
  std::vector<int> cells(static_cast<std::size_t>(size.width) * size.height);
  if (scale >= 1) {
    for (int y = 0; y < size.height; ++y)
      for (int x = 0; x < size.width; ++x)
        cells[static_cast<std::size_t>(y) * size.width + x] =
            Brightness(picture.At(std::min(picture.width - 1, static_cast<int>(x / scale)),
                                  std::min(picture.height - 1, static_cast<int>(y / scale))));
  } else {
    RgbPicture small = ScalePictureDown(picture, size.width, size.height);
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = Brightness(small.pixels[i]);
  }
  const auto [darkest, lightest] = std::minmax_element(cells.begin(), cells.end());
  const int middle = *lightest - *darkest < 16 ? 128 : (*darkest + *lightest + 1) / 2;
  const int left = 1 + (kInsideWidth - size.width) / 2, top = 1 + (kInsideHeight - size.height) / 2;
  for (int y = 0; y < size.height; ++y)
    for (int x = 0; x < size.width; ++x)
      if (cells[static_cast<std::size_t>(y) * size.width + x] < middle)
        Set(icon, left + x, top + y);
  return icon;
}

}  // namespace geos::grafin
