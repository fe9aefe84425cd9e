// GRAFOUT's error levels: what happens to a picture whose decoding left a
// message, and how a run's level follows from the options. The change that
// level 3 makes to a picture is its decoder's (picture/decoder.h).
#pragma once

namespace geos::grafout {

enum ErrorLevel : int {
  kLevelNone = 0,        // no message: written unchanged
  kLevelStop = 1,        // fatal, the faulty picture is not written
  kLevelContinue = 2,    // written as decoded
  kLevelBlackWhite = 3,  // colours replaced by kBlackWhiteColour, then written
  kLevelCorrect = 4,     // the correction dialogue on the screen
};

// Levels as a run uses them: 0 becomes 1; 4 and more become 4 with the
// screen on, 3 without it (nobody is there to correct).
inline int EffectiveLevel(int level, bool screen) {
  if (level <= 0) return kLevelStop;
  if (level >= kLevelCorrect) return screen ? kLevelCorrect : kLevelBlackWhite;
  return level;
}

}  // namespace geos::grafout
