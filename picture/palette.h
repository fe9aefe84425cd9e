// The two built-in colour records of GRAFOUT: the PC's standard 16 colours
// and the 16 colours of the Commodore 64 (record 1), which every picture and
// every PCX file uses. Owns the values only; putting them on a screen is the
// screen unit's business.
#pragma once

#include <array>
#include <cstdint>

namespace geos {

struct Rgb {
  uint8_t red, green, blue;
};

struct ScreenPalette {
  uint16_t textColour;  // the colour the status line writes in
  std::array<Rgb, 16> colours;
};

inline constexpr int kPcPalette = 0;
inline constexpr int kC64Palette = 1;

const ScreenPalette& PaletteRecord(int record);  // record 0 or 1

}  // namespace geos
