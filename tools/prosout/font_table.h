// The GEOS fonts PROSOUT knows by id, with the character table each one
// uses: German fonts put umlauts where US fonts have brackets. Owns the
// current font; switching it switches the language of GeosCharToText.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>

namespace geos {

void InitCurrentFont();          // the start font of the built-in default language
void SelectFont(uint16_t id);    // makes id current and sets the character language
std::string CurrentFontName();   // the table's name, or "#id#" for an unknown font

// How a font looks, for readers that do not have it: the generic family of
// the rich outputs. Unknown fonts are sans-serif, like the system font.
enum class FontLook : uint8_t { kSerif, kSansSerif, kMonospace };
struct FontFace {
  std::string_view name;  // empty for an unknown id
  FontLook look = FontLook::kSansSerif;
  int row = -1;           // 0-based row of the table, -1 for an unknown id
};
FontFace FaceOfFont(uint16_t id);
std::size_t FontCount();
FontFace FaceOfRow(std::size_t row);  // row < FontCount()
std::string_view GenericFamily(FontLook look);    // "serif", "sans-serif", "monospace"
std::string_view LookAlikeFamily(FontLook look);  // a common font of that look

}  // namespace geos
