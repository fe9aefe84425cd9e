// The GEOS fonts known by id: the name of each, how it looks (for readers
// that do not have it) and the character table it uses: German fonts put
// umlauts where US fonts have brackets. Facts only; no current font here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace geos {

// The generic family nearest to how a font looks on the page. Unknown fonts
// are sans-serif, like the system font.
enum class FontLook : uint8_t { kSerif, kSansSerif, kMonospace };

struct FontFace {
  std::string_view name;  // empty for an unknown id
  FontLook look = FontLook::kSansSerif;
  int row = -1;       // 0-based row of the table, -1 for an unknown id
  int language = -1;  // kEnglish or kGerman (frame/text.h), -1 for an unknown id
};

FontFace FaceOfFont(uint16_t id);
std::size_t FontCount();
FontFace FaceOfRow(std::size_t row);  // row < FontCount()
// The row of the system font of a language: BSW, or BSW_GE for German.
std::size_t SystemFontRow(int language);
std::string_view GenericFamily(FontLook look);    // "serif", "sans-serif", "monospace"
std::string_view LookAlikeFamily(FontLook look);  // a common font of that look

}  // namespace geos
