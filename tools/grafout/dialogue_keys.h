// The keys of GRAFOUT's correction dialogue, by name. Values only; what a key
// does is the dialogue's.
#pragma once

#include <cstdint>

namespace geos::grafout {

// ---- keys of the correction dialogue, upper case ---------------------------------
inline constexpr char kKeyCorrect = 'C';  // change the byte at the fault (search first)
inline constexpr char kKeyGap = 'G';      // geoPaint: accept a complete strip, its gap cleared
inline constexpr char kKeyLevel = 'L';    // pick another error level for this picture
inline constexpr char kKeyError = 'E';    // show the fault again
inline constexpr char kKeyDone = 'D';     // leave: decode again, or keep the changed byte
inline constexpr char kKeyMenu = '?';
inline constexpr char kKeyUndo = 'U';  // the byte as it was
inline constexpr char kKeyPlusOne = '+';
inline constexpr char kKeyMinusOne = '-';
inline constexpr char kKeyPlusSixteen = '*';
inline constexpr char kKeyMinusSixteen = '/';
// The level prompt takes the digits from kKeyLevelBack (back to the dialogue)
// to kKeyLastLevel.
inline constexpr char kKeyLevelBack = '0';
inline constexpr char kKeyLastLevel = '3';

}  // namespace geos::grafout
