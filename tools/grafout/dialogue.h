// The correction dialogues on the graphics screen: the user changes the byte
// of the loaded chain at the fault offset the decoder recorded, sees the
// picture decoded again at once, lets a search find a value that gives the
// expected size, or picks another error level for the picture. One dialogue
// for compacted bitmaps, one for geoPaint strips; the file is never changed.
#pragma once

#include <string>

namespace geos::grafout {

inline const std::string kScrapMenu = "<c>orrect  <l>evel  <e>rror  <d>one";
inline const std::string kPaintMenu = "<c>orrect  <g>ap  <l>evel  <e>rror  <d>one";
inline const std::string kNoErrorLine = "CORRECT: no reason  [Press '?' for menue]";
inline const std::string kNoPositionLine =
    "ERROR: no error file position found  [Press '?' for menu]";
inline const std::string kLevelPrompt =
    "Level: <0> back  <1> stop  <2> continue  <3> continue b/w";

std::string ErrorLine(const std::string& message);
std::string CorrectionMenu(int value, int count);
std::string SearchLine(int value);

// The level prompt: 0 (back to the dialogue) to 3.
int ChooseLevel();

// A compacted bitmap with a message: returns 4 (decode again) or the level
// 1 to 3 chosen for this picture.
int ScrapDialogue(int level);
void ScrapByteCorrection(int offset);
// From value + 1 round to value, the first value that decodes to the
// expected size; with none the byte ends as it was.
void ScrapAutoSearch(int& value, int offset);

// A geoPaint strip drawn at line y with a message: returns 4 (decode again),
// 0 (accept the strip as decoded, after "G") or the level 1 to 3.
int PaintDialogue(int level, int y);
void PaintByteCorrection(int offset, int y);
void PaintAutoSearch(int& value, int offset, int y);
void SetPaintByte(int offset, int value, int y);

}  // namespace geos::grafout
