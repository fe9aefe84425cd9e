// YANK's file name selector: how the typed selector is cut, and how it is
// matched against the names of the directory entries ("?" one character,
// "*" any rest).
#pragma once

#include <string>
#include <string_view>

namespace geos {

inline constexpr std::size_t kMaxSelector = 16;

// Everything after the first "*" is dropped, then everything after the 16th
// character; an empty selector selects every name.
std::string CutSelector(std::string_view typed);

// Exact comparison (case counts); "*" can only end a selector.
bool SelectorMatches(std::string_view name, std::string_view selector);

}  // namespace geos
