// Compacted bitmaps, the picture format of photo scraps, photo albums and the
// pictures inside geoWrite documents: the decoder owns its copy of one chain
// and the picture decoded from it, with its checks, the error levels' changes
// and rendering card row by card row. Which chains are converted and where the
// rows go is the pipeline's (pipeline.h).
#pragma once

#include <array>
#include <cstdint>

#include "picture/decoder.h"
#include "picture/plane_image.h"

namespace geos {

inline constexpr int kScrapDataSize = 9129;  // 9000 + one step's most (127) + 2
inline constexpr int kScrapLimit = 9000;     // 40 cards x 200 lines + 1000 colours
inline constexpr int kScrapMaxWidth = 40;    // cards
inline constexpr int kScrapMaxHeight = 200;  // lines

struct ScrapPicture {
  uint8_t width = 0;    // cards, as stored
  uint16_t height = 0;  // lines, as stored
  // The decoded stream: the bitmap line by line, then one colour byte per card.
  std::array<uint8_t, kScrapDataSize> data{};
  uint16_t count = 0;  // bytes decoded so far
  uint16_t pixelWidth = 0;
  uint16_t bitmapSize = 0;
  uint16_t expectedSize = 0;  // bitmap plus one colour byte per card

  // A byte of the stream; positions beyond the buffer read as 0.
  uint8_t At(int64_t i) const { return i >= 0 && i < kScrapDataSize ? data[i] : 0; }
  bool Complete() const { return count == expectedSize; }
};

class ScrapDecoder final : public PictureDecoder {
 public:
  const ScrapPicture& Picture() const { return picture_; }

  bool Complete() const override { return picture_.Complete(); }
  int Count() const override { return picture_.count; }

  uint16_t Width() const override { return picture_.pixelWidth; }
  // Rows 0 .. Rows() - 1 go to the picture's file.
  int Rows() const override;
  // The screen goes on past the picture while bytes were decoded.
  int ShownRows(int lines) const override;
  // Card row r; rows past the picture show the bytes behind it (zeros past
  // the buffer). An incomplete picture is drawn in the colours of the
  // positions. From the first rendering on the fault count is at most the
  // count decoded then.
  void RenderRow(int row, PlaneImage& image) override;

  // The first value from value + 1 round to value that decodes to the
  // expected size; with none the byte ends as it was.
  bool Search(int offset, int& value, const std::function<void(int)>& tried) override;
  // Complete, the bitmap as decoded and every card dark grey on light grey;
  // a picture refused by its header gets its stored size's worth of grey.
  // The colours of a compacted bitmap follow its bitmap in one stream, so
  // once that stream went wrong none of them is to be trusted.
  void MakeBlackWhite();
  void TakeAsComplete() override { MakeBlackWhite(); }

 private:
  // A pattern being replayed: its code bytes are handed out again while
  // passes are due.
  struct Replay {
    int due = 0;    // passes of the pattern still to come after the current one
    int start = 0;  // chain offset of the pattern's first code byte
    int end = 0;    // offset just behind it
  };

  void DecodeChain(CodeStream& in) override;
  std::string Tag() const override;
  // The decoder's byte reader: plain chain bytes, except that the bytes of
  // a pattern are handed out again while replays are due. False at the end.
  bool NextCodeByte(CodeStream& in, uint8_t& b);
  bool DecodeCode(CodeStream& in, uint8_t c);
  void NormaliseFault();

  ScrapPicture picture_;
  Replay replay_;
};

}  // namespace geos
