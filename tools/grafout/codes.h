// The values GRAFOUT's units share by name: the codes of the two picture
// compressions (the decoders read them, the correction search steps through
// their ranges) and the keys of the correction dialogue. Values only; what a
// code does is the decoder's, what a key does is the dialogue's.
#pragma once

#include <cstdint>

namespace geos::grafout {

// ---- geoPaint strips: one code byte, then its operand ------------------------
inline constexpr uint8_t kPaintLastLiteral = 64;   // 0..64: the next c bytes as they are
inline constexpr uint8_t kPaintFirstPattern = 65;  // 65..127: the next 8 bytes, c - 64 times
inline constexpr uint8_t kPaintLastPattern = 127;
inline constexpr uint8_t kPaintRepeatBase = 128;   // 128..255: the next byte, c - 128 times
inline constexpr uint8_t kPaintLastRepeat = 255;
inline constexpr int kPaintPatternBytes = 8;

// ---- compacted bitmaps ---------------------------------------------------------
inline constexpr uint8_t kScrapLastRepeat = 127;   // 0..127: the next byte, c times
inline constexpr uint8_t kScrapLiteralBase = 128;  // 128..220: the next c - 128 bytes
inline constexpr uint8_t kScrapLastLiteral = 220;
// 221..255: a count of passes R, then c - 220 code bytes decoded R times.
inline constexpr uint8_t kScrapPatternBase = 220;

// ---- keys of the correction dialogue, upper case ---------------------------------
inline constexpr char kKeyCorrect = 'C';  // change the byte at the fault (search first)
inline constexpr char kKeyGap = 'G';      // geoPaint: accept a complete strip, its gap cleared
inline constexpr char kKeyLevel = 'L';    // pick another error level for this picture
inline constexpr char kKeyError = 'E';    // show the fault again
inline constexpr char kKeyDone = 'D';     // leave: decode again, or keep the changed byte
inline constexpr char kKeyMenu = '?';
inline constexpr char kKeyUndo = 'U';     // the byte as it was
inline constexpr char kKeyPlusOne = '+';
inline constexpr char kKeyMinusOne = '-';
inline constexpr char kKeyPlusSixteen = '*';
inline constexpr char kKeyMinusSixteen = '/';
// The level prompt takes the digits from kKeyLevelBack (back to the dialogue)
// to kKeyLastLevel.
inline constexpr char kKeyLevelBack = '0';
inline constexpr char kKeyLastLevel = '3';

}  // namespace geos::grafout
