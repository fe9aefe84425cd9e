// FONTOUT's outputs for other programs: every sound point size as a BDF
// file of its own (NAME.BDF gives NAME.09.BDF, NAME.12.BDF, ...) or all of
// them in one specimen picture. Unlike the text picture, a damaged size does
// not end the run: it is reported and the sizes after it are still written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace geos {

class ConvertedFile;

enum class ExportKind { kBdf, kPng };

// By the output name's extension, in any letter case: ".bdf" or ".png".
std::optional<ExportKind> ExportKindOf(std::string_view outputName);

// The file of one size: the size in decimal, at least two digits, put
// before the extension ("fonts/Roma.bdf", 9 gives "fonts/Roma.09.bdf").
std::string SizeFileName(std::string_view outputName, int size);

// Writes every sound size of the open font, a BDF file each or all of them
// in one specimen picture; each damaged size is reported with its message as
// an error, and the run then ends with exit code 2. A character of width 0
// is an empty glyph, no damage. `table`: the character table /G or /E chose
// on the command line, which holds over the one the font id names; without
// it the font id table decides, and for an id it does not know the
// built-in default (English).
void ExportFont(ConvertedFile& file, ExportKind kind, const std::string& outputName,
                std::optional<int> table = std::nullopt);

}  // namespace geos
