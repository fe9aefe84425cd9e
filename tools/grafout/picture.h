// The picture records GRAFOUT's units share: the plane image in which rendered
// pixels travel to the screen and the PCX writer, the record of a decoding
// fault, the error levels and the colour rule of GEOS cards. Types and rules
// only: no unit's state lives here; the decoders are decoder.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace geos::grafout {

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

// The first problem met while decoding a chain.
struct DecodeFault {
  std::string message;      // empty: decoded without complaint
  int32_t faultOffset = -1;  // chain offset of the byte a correction would change
  int32_t faultCount = -1;   // decoded bytes when the fault was recorded
  void Clear() { *this = DecodeFault{}; }
};

// What happens to a picture whose decoding left a message.
enum ErrorLevel : int {
  kLevelNone = 0,      // no message: written unchanged
  kLevelStop = 1,      // fatal, the faulty picture is not written
  kLevelContinue = 2,  // written as decoded
  kLevelBlackWhite = 3,  // colours replaced by kBlackWhiteColour, then written
  kLevelCorrect = 4,   // the correction dialogue on the screen
};

// Dark grey (11) for set pixels on light grey (15).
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
  return {static_cast<uint8_t>(set != clear ? 0xFF : 0x00), static_cast<uint8_t>(clear ? 0xFF : 0x00)};
}

// Levels as a run uses them: 0 becomes 1; 4 and more become 4 with the
// screen on, 3 without it (nobody is there to correct).
int EffectiveLevel(int level, bool screen);

}  // namespace geos::grafout
