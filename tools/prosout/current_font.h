// PROSOUT's current font: the font of the text being decoded. Switching it
// switches the language of GeosCharToText to the character table the font
// uses (cvt/font_ids.h). One per document being decoded.
#pragma once

#include <cstdint>
#include <string>

namespace geos {

class CurrentFont {
 public:
  // keepLanguage: the language chosen on the command line holds for the
  // whole text, whatever fonts it is set in; otherwise each font chooses its
  // own. Starts as InitCurrentFont leaves it.
  explicit CurrentFont(bool keepLanguage = false);

  void InitCurrentFont();               // the system font of the built-in default language
  void SelectFont(uint16_t id);         // makes id current and sets the character language
  std::string CurrentFontName() const;  // the table's name, or "#id#" for an unknown font

 private:
  // 1..FontCount(): a row of the font table plus one; 0 or below: minus the
  // id of an unknown font.
  int16_t currentFont_ = 1;
  bool keepLanguage_ = false;
};

}  // namespace geos
