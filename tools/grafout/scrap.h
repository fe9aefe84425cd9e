// Compacted bitmaps, the picture format of photo scraps, photo albums and the
// pictures inside geoWrite documents: decoding one loaded chain into the
// picture buffer with its checks, the error levels' changes and rendering
// card row by card row. Which chains are converted and where the rows go is
// the driver's business (convert_scraps.h).
#pragma once

#include <array>
#include <cstdint>

#include "tools/grafout/picture.h"

namespace geos::grafout {

inline constexpr int kScrapDataSize = 9129;   // 9000 + one step's most (127) + 2
inline constexpr int kScrapLimit = 9000;      // 40 cards x 200 lines + 1000 colours
inline constexpr int kScrapMaxWidth = 40;     // cards
inline constexpr int kScrapMaxHeight = 200;   // lines

// The one picture buffer of this kind; reused for every picture of a run.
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

ScrapPicture& Scrap();
DecodeFault& ScrapFault();
PlaneImage& ScrapRowImage();  // one card row: at most 8 lines
void SetScrapChain(uint8_t chain);  // names the chain in the messages
uint8_t ScrapChain();

// Decodes the chain loaded in the converted-file reader from its first byte.
void DecodeScrap();
// The decoder's byte reader: plain chain bytes, except that the bytes of a
// pattern are handed out again while replays are due. False at the chain end.
bool NextCodeByte(uint8_t& b);
// Card row r; rows past the picture show the bytes behind it (zeros past the buffer).
void RenderScrapRow(int r);
void NormaliseFault();
void MakeBlackWhite();
int OutputRows();  // rows 0 .. OutputRows() - 1 go to the PCX file

}  // namespace geos::grafout
