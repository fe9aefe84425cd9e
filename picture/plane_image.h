// The plane image, the layout in which rendered pixels of GEOS pictures
// travel to a screen and to the picture writers, and the colour rule of GEOS
// cards as plane masks. Types and rules only: the decoders are decoder.h,
// the writers picture_writer.h.
#pragma once

#include <cstdint>
#include <vector>

namespace geos {

// A block of 16-colour pixels: for each line from the top, four plane rows of
// BytesPerPlaneRow() bytes, first the plane of colour bit 3, then 2, 1, 0; in
// each byte the most significant bit is the leftmost pixel.
struct PlaneImage {
  uint16_t widthMinusOne = 0;
  uint16_t heightMinusOne = 0;
  std::vector<uint8_t> pixels;

  int Width() const { return widthMinusOne + 1; }
  int Lines() const { return static_cast<int16_t>(heightMinusOne) + 1; }  // 0 when -1
  int BytesPerPlaneRow() const { return (Width() + 7) / 8; }
  // The plane row of one colour bit (0 to 3) of one line.
  uint8_t* PlaneRow(int line, int bit) {
    return pixels.data() + static_cast<std::size_t>(4 * line + 3 - bit) * BytesPerPlaneRow();
  }
  const uint8_t* PlaneRow(int line, int bit) const {
    return pixels.data() + static_cast<std::size_t>(4 * line + 3 - bit) * BytesPerPlaneRow();
  }
  // Sets the size and makes room for every pixel line, all bits clear.
  void Resize(int width, int lines);
};

// Dark grey (11) for set pixels on light grey (15): the colour of a picture
// written in black and white, and of the bytes decoded before a fault.
inline constexpr uint8_t kBlackWhiteColour = 0xBF;
// Bytes decoded after a fault: light red (10) on blue (6).
inline constexpr uint8_t kAfterFaultColour = 0xA6;
// Bytes never reached: black on black.
inline constexpr uint8_t kUnreachedColour = 0x00;

// A GEOS colour byte holds the colour of set pixels in its high nibble and
// that of clear pixels in its low nibble. The plane byte of colour bit `bit`
// for one bitmap byte follows from the two bits of that colour bit: all set,
// the bitmap, its inverse or all clear. As a mask pair for one colour byte
// and colour bit, a card's eight lines cost one AND and one XOR each:
// plane = (bitmap & keep) ^ flip.
struct PlaneMask {
  uint8_t keep, flip;
};
inline PlaneMask PlaneMaskOf(uint8_t colour, int bit) {
  bool set = (colour >> (4 + bit)) & 1;
  bool clear = (colour >> bit) & 1;
  return {static_cast<uint8_t>(set != clear ? 0xFF : 0x00),
          static_cast<uint8_t>(clear ? 0xFF : 0x00)};
}

}  // namespace geos
