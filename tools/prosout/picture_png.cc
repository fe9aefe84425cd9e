/*
 * Decodes the bitmap of one chain, packs its rows into PNG lines and encodes them in memory with
 * the C64 palette. The first step that fails ends the work: its message goes into fault, and png,
 * width and height stay empty or zero.
 */
#include "tools/prosout/picture_png.h"

#include "host/png_encoder.h"
#include "tools/grafout/palette.h"
#include "tools/grafout/png.h"
#include "tools/grafout/scrap.h"

namespace geos {

PicturePng EncodePicturePng(uint8_t chain, std::span<const uint8_t> bytes) {
  PicturePng out;
  grafout::ScrapDecoder decoder;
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
  if (auto failure = LoadPng()) {
    out.fault = *failure;
    return out;
  }
  const std::size_t rowBytes = PngRowBytes(width);
  std::vector<uint8_t> pixels;
  grafout::PlaneImage image;
  uint32_t lines = 0;
  for (int row = 0; row < decoder.Rows(); ++row) {
    decoder.RenderRow(row, image);
    // A row of another width is left out whole; lines counts packed lines only, so pixels always
    // holds lines * rowBytes bytes.
    if (image.Width() != width) continue;
    for (int y = 0; y < image.Lines(); ++y, ++lines) {
      // The address is taken after the resize, which may move the buffer.
      pixels.resize(pixels.size() + rowBytes);
      grafout::PackPngLine(image, y, pixels.data() + pixels.size() - rowBytes);
    }
  }
  std::vector<PngColour> palette;
  for (const grafout::Rgb& c : grafout::PaletteRecord(grafout::kC64Palette).colours) {
    palette.push_back({c.red, c.green, c.blue});
  }
  if (auto failure = EncodePng({width, lines, palette, pixels}, out.png)) {
    out.fault = *failure;
    out.png.clear();
    return out;
  }
  out.width = width;
  out.height = static_cast<uint16_t>(lines);
  return out;
}

}  // namespace geos
