// CHAINOUT's second argument: a chain number (decimal, or "$" and hex, with
// an optional "+") or the first letter of a record (I info, D directory,
// V VLIR index). Refused numbers end the tool through Fatal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace geos {

enum class Selection { kChain, kInfo, kDirectory, kVlir };

struct ChainSelect {
  Selection what = Selection::kChain;
  int chain = 0;
};

// The value of a number argument, or nothing when the text is not a number;
// a value beyond the signed 32-bit range is given as 2^31 (out of range
// like every number above 126).
std::optional<int64_t> ParseChainNumber(const std::string& text);
ChainSelect SelectPart(const std::string& argument);  // Fatal on a bad argument

}  // namespace geos
