#include "picture/picture_png.h"

#include "picture/palette.h"
#include "picture/png_runs.h"
#include "picture/png_writer.h"
#include "picture/scrap.h"

namespace geos {
namespace {

// A complete picture whose cards use at most two colours between them (the
// line art of documents: one colour byte everywhere) as a PNG of one bit a
// pixel: the bitmap bytes are the pixel bytes, inverted in a card whose set
// pixels have the colour of index 0. A quarter of the 4-bit picture's bytes
// to pack and compress, and the same pixels; compressed by png_runs, which
// suits line art. Nothing when the picture holds
// more colours: false, and `out` as it was.
bool EncodeTwoColours(const ScrapPicture& p, PicturePng& out) {
  const int width = p.width;
  if (width > kScrapMaxWidth) return false;
  const int cards = ((p.height + 7) / 8) * width;
  int colours[2] = {-1, -1};
  // The index of a colour among the two, taking it in while there is room.
  auto indexOf = [&colours](int colour) {
    for (int i = 0; i < 2; ++i) {
      if (colours[i] == colour) return i;
      if (colours[i] < 0) {
        colours[i] = colour;
        return i;
      }
    }
    return -1;
  };
  for (int k = 0; k < cards; ++k) {
    const uint8_t colour = p.At(int64_t{p.bitmapSize} + k);
    if (indexOf(colour >> 4) < 0 || indexOf(colour & 0x0F) < 0) return false;
  }
  if (colours[1] < 0) colours[1] = colours[0];
  std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * p.height);
  // Per card of the current card row: pixel byte = (bitmap byte & keep) ^ flip.
  uint8_t keep[kScrapMaxWidth], flip[kScrapMaxWidth];
  for (int y = 0; y < p.height; ++y) {
    if (y % 8 == 0) {
      const int64_t cardColours = int64_t{p.bitmapSize} + int64_t{y / 8} * width;
      for (int k = 0; k < width; ++k) {
        const uint8_t colour = p.At(cardColours + k);
        const int set = indexOf(colour >> 4), clear = indexOf(colour & 0x0F);
        // Set and clear pixels of one index are all that index's bits.
        keep[k] = set == clear ? 0x00 : 0xFF;
        flip[k] = clear == 1 ? 0xFF : 0x00;
      }
    }
    const uint8_t* line = p.data.data() + static_cast<std::size_t>(y) * width;
    uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
    for (int k = 0; k < width; ++k) row[k] = static_cast<uint8_t>((line[k] & keep[k]) ^ flip[k]);
  }
  const auto& rgb = PaletteRecord(kC64Palette).colours;
  const PngColour palette[2] = {{rgb[colours[0]].red, rgb[colours[0]].green, rgb[colours[0]].blue},
                                {rgb[colours[1]].red, rgb[colours[1]].green, rgb[colours[1]].blue}};
  EncodeTwoColourPng(p.pixelWidth, p.height, pixels, static_cast<std::size_t>(width), palette,
                     out.png);
  out.width = p.pixelWidth;
  out.height = p.height;
  return true;
}

}  // namespace

PicturePng EncodePicturePng(uint8_t chain, std::span<const uint8_t> bytes) {
  PicturePng out;
  ScrapDecoder decoder;
  decoder.Load(chain, bytes);
  decoder.Decode();
  if (!decoder.Fault().message.empty()) {
    out.fault = decoder.Fault().message;
    return out;
  }
  const uint16_t width = decoder.Width();
  if (width == 0 || decoder.Rows() == 0) {
    out.fault = "empty picture";
    return out;
  }
  const ScrapPicture& p = decoder.Picture();
  if (decoder.Complete() && EncodeTwoColours(p, out)) return out;
  PngImage image;
  if (auto failure = image.Start(kC64Palette, width)) {
    out.fault = *failure;
    return out;
  }
  PlaneImage row;
  for (int r = 0; r < decoder.Rows(); ++r) {
    decoder.RenderRow(r, row);
    // A decoded picture renders every row in its own width.
    if (auto failure = image.Append(row)) {
      out.fault = *failure;
      return out;
    }
  }
  if (auto failure = image.Encode(out.png)) {
    out.fault = *failure;
    out.png.clear();
    return out;
  }
  out.width = width;
  out.height = static_cast<uint16_t>(image.Lines());
  return out;
}

}  // namespace geos
