#include "tools/prosout/current_font.h"

#include "cvt/font_ids.h"
#include "frame/text.h"

namespace geos {
namespace {

// 1..FontCount(): a row of the font table plus one; 0 or below: minus the id
// of an unknown font.
int16_t currentFont = 1;
bool keepLanguage = false;

}  // namespace

void InitCurrentFont() { currentFont = static_cast<int16_t>(SystemFontRow(DefaultLanguage()) + 1); }

void SelectFont(uint16_t id) {
  const FontFace face = FaceOfFont(id);
  if (face.row >= 0) {
    currentFont = static_cast<int16_t>(face.row + 1);
    if (!keepLanguage) SetLanguage(face.language);
    return;
  }
  // Font ids come from 10 bits of a font word, so -id always fits.
  currentFont = static_cast<int16_t>(-static_cast<int32_t>(id & 0x7FFF));
  if (!keepLanguage) SetLanguage(DefaultLanguage());
}

void KeepLanguage(bool keep) { keepLanguage = keep; }

std::string CurrentFontName() {
  if (currentFont >= 1 && currentFont <= static_cast<int16_t>(FontCount())) {
    return std::string(FaceOfRow(static_cast<std::size_t>(currentFont - 1)).name);
  }
  return "#" + FormatDecimal(-currentFont, 0) + "#";
}

}  // namespace geos
