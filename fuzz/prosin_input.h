// The input format of the PROSIN fuzz targets (a PC text and a Markdown
// text), as their seeds write it: byte 0 the mode, whose bits each target
// names, then the text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace geos::fuzz {

inline std::vector<uint8_t> ProsinInput(uint8_t mode, std::string_view text) {
  std::vector<uint8_t> input(1 + text.size());
  input[0] = mode;
  std::copy(text.begin(), text.end(), input.begin() + 1);
  return input;
}

}  // namespace geos::fuzz
