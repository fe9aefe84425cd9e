// The GEOS fonts PROSOUT knows by id, with the character table each one
// uses: German fonts put umlauts where US fonts have brackets. Owns the
// current font; switching it switches the language of GeosCharToText.
#pragma once

#include <cstdint>
#include <string>

namespace geos {

void InitCurrentFont();          // the start font of the built-in default language
void SelectFont(uint16_t id);    // makes id current and sets the character language
std::string CurrentFontName();   // the table's name, or "#id#" for an unknown font

}  // namespace geos
