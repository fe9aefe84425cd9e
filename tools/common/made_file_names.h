// Names for the tools that make converted files of PC files (GRAFIN,
// PROSIN): the output named after its input, an OUTPUT argument told by its
// extension, the input's name as the info block's text holds it, and the
// GEOS name given with -N.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cvt/petscii_name.h"
#include "frame/run.h"
#include "frame/text.h"

namespace geos {

inline constexpr std::string_view kCvtExtension = ".CVT";

// The host name's file part (no folder), as reports and info texts name it.
inline std::string FilePart(std::string_view name) {
  FileNameParts parts = SplitFileName(name);
  return std::string(parts.name) + std::string(parts.extension);
}

// GEOS text of a host name for the info text: printable ASCII as it is,
// every other byte as "?".
inline std::string InfoTextOf(std::string_view text) {
  std::string out;
  for (char c : text) out += c >= 0x20 && c <= 0x7E ? c : '?';
  return out;
}

// An argument that names the output: its extension is ".CVT" in any case.
inline bool EndsInCvt(std::string_view name) { return UpperExtension(name) == kCvtExtension; }

// The OUTPUT argument, when the last of two or more ends in ".CVT": taken
// off the inputs and returned; empty when there is none.
inline std::string TakeOutputArgument(std::vector<std::string>& arguments) {
  if (arguments.size() < 2 || !EndsInCvt(arguments.back())) return {};
  std::string output = std::move(arguments.back());
  arguments.pop_back();
  return output;
}

// The converted file made of an input: its name part with ".CVT".
inline std::string ConvertedNameOf(std::string_view input) {
  return std::string(SplitFileName(input).name) + std::string(kCvtExtension);
}

// The GEOS file name of -N:name: ASCII text kept as typed, case included,
// of 1 to 16 characters; anything else ends the run.
inline std::string GeosNameOption(std::string_view value) {
  for (char c : value)
    if (c < 0x20 || c > 0x7E) Fatal("no GEOS name for this name");
  if (value.empty()) Fatal("no GEOS name for this name");
  if (value.size() > kCbmNameLength) Fatal("name longer than 16 characters");
  return std::string(value);
}

}  // namespace geos
