#include "picture/picture_png.h"

#include "picture/palette.h"
#include "picture/png_writer.h"
#include "picture/scrap.h"

namespace geos {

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
