// FONTOUT's run: the command line, the font check and title, the output
// file, and the loop over the point sizes. The checks of one size are
// font_size, its drawing font_picture, the output font_output.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace geos {

class ConvertedFile;

inline constexpr std::string_view kFontExtension = ".FNT";

// The name of the font's file followed by its id in brackets: "Dwinelle[17]".
std::string FontTitle(const ConvertedFile& file);

// The whole tool; Fatal and internal failures leave it by exception (RunTool).
void RunFontout(const std::vector<std::string>& args);

// The part of the run after the command line: checks the converted file,
// writes every size to outputName (empty: standard output) and closes the
// file. `table`: the character table /G or /E chose, for BDF fonts and the
// specimen (font_export.h).
void ConvertFont(ConvertedFile& file, const std::string& outputName,
                 std::optional<int> table = std::nullopt);

}  // namespace geos
