#include "tools/prosout/font_table.h"

#include <array>
#include <string_view>

#include "frame/text.h"

namespace geos {
namespace {

struct FontRow {
  uint16_t id;
  uint8_t language;
  std::string_view name;
};

// Searched in row order; rows are numbered from 1 in the current font.
constexpr std::array<FontRow, 35> kFontTable{{
    {0, kEnglish, "BSW"},
    {1, kEnglish, "University"},
    {2, kEnglish, "California"},
    {3, kEnglish, "Roma"},
    {4, kEnglish, "Dwinelle"},
    {5, kEnglish, "Cory"},
    {6, kEnglish, "Tolman"},
    {7, kEnglish, "Bubble"},
    {8, kEnglish, "Fontknox"},
    {9, kEnglish, "Harmon"},
    {10, kEnglish, "Mykonos"},
    {11, kEnglish, "Boalt"},
    {12, kEnglish, "Stadium"},
    {13, kEnglish, "Tilden"},
    {14, kEnglish, "Evans"},
    {15, kEnglish, "Durant"},
    {16, kEnglish, "Telegraph"},
    {17, kEnglish, "Superb"},
    {18, kEnglish, "Bowditch"},
    {19, kEnglish, "Ormond"},
    {20, kEnglish, "Elmwood"},
    {21, kEnglish, "Hearst"},
    {22, kEnglish, "Brennens"},
    {23, kEnglish, "Channing"},
    {24, kEnglish, "Putnam"},
    {25, kEnglish, "LeConte"},
    {56, kGerman, "University_GE"},
    {57, kGerman, "California_GE"},
    {64, kGerman, "Roma_GE"},
    {65, kGerman, "Dwinelle_GE"},
    {66, kGerman, "Cory_GE"},
    {88, kGerman, "LW_Roma_GE"},
    {89, kGerman, "LW_Cal_GE"},
    {91, kGerman, "LW_Barrows_GE"},
    {128, kGerman, "BSW_GE"},
}};

// The system font of each language: BSW, or BSW_GE on German systems.
constexpr std::array<int16_t, 2> kStartFont{1, 35};

// 1..35: a row of the table; 0 or below: minus the id of an unknown font.
int16_t currentFont = 1;

}  // namespace

void InitCurrentFont() { currentFont = kStartFont[DefaultLanguage() == kGerman ? 1 : 0]; }

void SelectFont(uint16_t id) {
  for (std::size_t row = 0; row < kFontTable.size(); ++row) {
    if (kFontTable[row].id == id) {
      currentFont = static_cast<int16_t>(row + 1);
      SetLanguage(kFontTable[row].language);
      return;
    }
  }
  // Font ids come from 10 bits of a font word, so -id always fits.
  currentFont = static_cast<int16_t>(-static_cast<int32_t>(id & 0x7FFF));
  SetLanguage(DefaultLanguage());
}

std::string CurrentFontName() {
  if (currentFont >= 1 && currentFont <= static_cast<int16_t>(kFontTable.size())) {
    return std::string(kFontTable[currentFont - 1].name);
  }
  return "#" + FormatDecimal(-currentFont, 0) + "#";
}

}  // namespace geos
