// geoPaint strips: one chain of a geoPaint document holds 16 pixel lines of
// the 640-pixel picture, two card rows of 80 cards in geoPaint's own
// compression, then the colours of the 160 cards. The decoder owns its copy of
// one chain and the strip decoded from it; which chains make the document and
// where the strips go is the pipeline's (pipeline.h).
#pragma once

#include <array>
#include <cstdint>

#include "picture/codes.h"
#include "picture/decoder.h"
#include "picture/plane_image.h"

namespace geos {

inline constexpr int kPaintDataSize = 3585;
inline constexpr int kPaintBitmapSize = 1280;  // 2 card rows x 80 cards x 8 lines
inline constexpr int kPaintGapSize = 8;        // zero bytes between bitmap and colours
inline constexpr int kPaintColourOffset = kPaintBitmapSize + kPaintGapSize;
inline constexpr int kPaintCards = 80;
inline constexpr int kPaintStripSize = kPaintColourOffset + 2 * kPaintCards;  // 1448
inline constexpr int kPaintLimit = 2560;  // four card rows' worth
inline constexpr int kPaintWidth = 640;
inline constexpr int kStripLines = 16;
inline constexpr int kStripRows = 2;        // card rows of a complete strip
inline constexpr int kFaultyStripRows = 4;  // shown and written for an incomplete one

struct PaintStrip {
  uint16_t count = 0;
  // Bitmap card by card (line l of card c in card row r at r*640 + c*8 + l),
  // the gap, then one colour per card (card c of row r at 1288 + r*80 + c).
  std::array<uint8_t, kPaintDataSize> data{};
  bool Complete() const { return count == kPaintStripSize; }
};

class PaintDecoder final : public PictureDecoder {
 public:
  const PaintStrip& Strip() const { return strip_; }

  bool Complete() const override { return strip_.Complete(); }
  int Count() const override { return strip_.count; }

  // A complete strip is its two card rows in its own colours; any other
  // shows the first four card rows' worth of bytes in the colours of their
  // positions.
  uint16_t Width() const override { return kPaintWidth; }
  int Rows() const override { return Complete() ? kStripRows : kFaultyStripRows; }
  int ShownRows(int) const override { return Rows(); }
  void RenderRow(int row, PlaneImage& image) override;

  // The zero code becomes 65 before the search starts.
  int FirstSearchValue(uint8_t old) const override { return old == 0 ? kPaintFirstPattern : old; }
  bool Search(int offset, int& value, const std::function<void(int)>& tried) override;
  bool HasGap() const override { return true; }
  bool AcceptGap() override;
  // Written as complete with whatever was decoded: the bitmap and the
  // colours as far as decoding reached, dark grey on light grey for the
  // cards whose colours it never reached. A strip whose only fault is a
  // harmless code (an empty literal run, a repeat of nothing) keeps its
  // painting's colours whole.
  void TakeAsComplete() override;

 private:
  void DecodeChain(CodeStream& in) override;
  std::string Tag() const override;
  bool DecodeCode(CodeStream& in, uint8_t c);
  void FinishStrip();
  int Need() const;
  void Set(int offset, int value);

  PaintStrip strip_;
};

}  // namespace geos
