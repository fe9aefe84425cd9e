// PROSOUT's current font: the font of the text being decoded. Switching it
// switches the language of GeosCharToText to the character table the font
// uses (cvt/font_ids.h).
#pragma once

#include <cstdint>
#include <string>

namespace geos {

void InitCurrentFont();         // the system font of the built-in default language
void SelectFont(uint16_t id);   // makes id current and sets the character language
std::string CurrentFontName();  // the table's name, or "#id#" for an unknown font
// keep: the language chosen on the command line holds for the whole text,
// whatever fonts it is set in; otherwise each font chooses its own (the start).
void KeepLanguage(bool keep);

}  // namespace geos
