/*
 * Looks fonts up in one constant table and turns a row of it into the FontFace callers see.
 * FaceOfFont searches by id and answers through FaceOfRow, so the row number in its result can be
 * passed to FaceOfRow again. The other functions give the table's size, the system font's row for
 * a language and a family name for a look. The names are views of string literals, so they stay
 * valid for the whole run.
 */
#include "cvt/font_ids.h"

#include <array>

#include "frame/text.h"

namespace geos {
namespace {

// The table fills these fields by position, so their order must match its rows.
struct FontRow {
  uint16_t id;
  uint8_t language;
  std::string_view name;
  FontLook look;
};

// Searched in row order.
constexpr std::array<FontRow, 35> kFontTable{{
    {0, kEnglish, "BSW", FontLook::kSansSerif},
    {1, kEnglish, "University", FontLook::kSerif},
    {2, kEnglish, "California", FontLook::kSansSerif},
    {3, kEnglish, "Roma", FontLook::kSerif},
    {4, kEnglish, "Dwinelle", FontLook::kSerif},
    {5, kEnglish, "Cory", FontLook::kSerif},
    {6, kEnglish, "Tolman", FontLook::kSansSerif},
    {7, kEnglish, "Bubble", FontLook::kSansSerif},
    {8, kEnglish, "Fontknox", FontLook::kSansSerif},
    {9, kEnglish, "Harmon", FontLook::kMonospace},
    {10, kEnglish, "Mykonos", FontLook::kSansSerif},
    {11, kEnglish, "Boalt", FontLook::kSerif},
    {12, kEnglish, "Stadium", FontLook::kSansSerif},
    {13, kEnglish, "Tilden", FontLook::kSerif},
    {14, kEnglish, "Evans", FontLook::kSerif},
    {15, kEnglish, "Durant", FontLook::kSansSerif},
    {16, kEnglish, "Telegraph", FontLook::kSansSerif},
    {17, kEnglish, "Superb", FontLook::kSerif},
    {18, kEnglish, "Bowditch", FontLook::kSerif},
    {19, kEnglish, "Ormond", FontLook::kSansSerif},
    {20, kEnglish, "Elmwood", FontLook::kSerif},
    {21, kEnglish, "Hearst", FontLook::kSerif},
    {22, kEnglish, "Brennens", FontLook::kSansSerif},
    {23, kEnglish, "Channing", FontLook::kSerif},
    {24, kEnglish, "Putnam", FontLook::kSerif},
    {25, kEnglish, "LeConte", FontLook::kSerif},
    {56, kGerman, "University_GE", FontLook::kSerif},
    {57, kGerman, "California_GE", FontLook::kSansSerif},
    {64, kGerman, "Roma_GE", FontLook::kSerif},
    {65, kGerman, "Dwinelle_GE", FontLook::kSerif},
    {66, kGerman, "Cory_GE", FontLook::kSerif},
    {88, kGerman, "LW_Roma_GE", FontLook::kSerif},
    {89, kGerman, "LW_Cal_GE", FontLook::kSansSerif},
    {91, kGerman, "LW_Barrows_GE", FontLook::kMonospace},
    {128, kGerman, "BSW_GE", FontLook::kSansSerif},
}};

// The rows of BSW and BSW_GE.
constexpr std::array<std::size_t, 2> kSystemFontRow{0, 34};

}  // namespace

FontFace FaceOfFont(uint16_t id) {
  for (std::size_t row = 0; row < kFontTable.size(); ++row) {
    // Row and id part ways after the English fonts: id 56 is in row 26, id 64 in row 28.
    if (kFontTable[row].id == id) return FaceOfRow(row);
  }
  // The defaults of FontFace mark an unknown id: empty name, sans-serif, row -1, language -1.
  return {};
}

std::size_t FontCount() { return kFontTable.size(); }

FontFace FaceOfRow(std::size_t row) {
  // The row is not checked here; the caller keeps it below FontCount().
  const FontRow& r = kFontTable[row];
  return {r.name, r.look, static_cast<int>(row), r.language};
}

// Any language but kGerman gets row 0. Row 34 is the last of the 35, so adding or moving rows
// before BSW_GE means changing kSystemFontRow too.
std::size_t SystemFontRow(int language) { return kSystemFontRow[language == kGerman ? 1 : 0]; }

std::string_view GenericFamily(FontLook look) {
  static constexpr std::array<std::string_view, 3> kGeneric{"serif", "sans-serif", "monospace"};
  // The enum value is the index, so the array must follow the order of FontLook: kMonospace is 2
  // and gives "monospace".
  return kGeneric[static_cast<std::size_t>(look)];
}

std::string_view LookAlikeFamily(FontLook look) {
  // Fonts nearly every reader has, of the same look.
  static constexpr std::array<std::string_view, 3> kLookAlike{"Times New Roman", "Arial",
                                                              "Courier New"};
  // Indexed like kGeneric, with the same need to keep the order of FontLook.
  return kLookAlike[static_cast<std::size_t>(look)];
}

}  // namespace geos
