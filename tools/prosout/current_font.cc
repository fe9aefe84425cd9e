#include "tools/prosout/current_font.h"

#include "cvt/font_ids.h"
#include "frame/text.h"

namespace geos {

CurrentFont::CurrentFont(bool keepLanguage) : keepLanguage_(keepLanguage) { InitCurrentFont(); }

void CurrentFont::InitCurrentFont() {
  currentFont_ = static_cast<int16_t>(SystemFontRow(DefaultLanguage()) + 1);
}

void CurrentFont::SelectFont(uint16_t id) {
  const FontFace face = FaceOfFont(id);
  if (face.row >= 0) {
    currentFont_ = static_cast<int16_t>(face.row + 1);
    if (!keepLanguage_) SetLanguage(face.language);
    return;
  }
  // Font ids come from 10 bits of a font word, so -id always fits.
  currentFont_ = static_cast<int16_t>(-static_cast<int32_t>(id & 0x7FFF));
  if (!keepLanguage_) SetLanguage(DefaultLanguage());
}

std::string CurrentFont::CurrentFontName() const {
  if (currentFont_ >= 1 && currentFont_ <= static_cast<int16_t>(FontCount())) {
    return std::string(FaceOfRow(static_cast<std::size_t>(currentFont_ - 1)).name);
  }
  return "#" + FormatDecimal(-currentFont_, 0) + "#";
}

}  // namespace geos
