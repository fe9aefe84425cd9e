// YANK's file name selector: how the typed selector is cut, and how it is
// matched against the names of the directory entries ("?" one character,
// "*" any rest).
#pragma once

#include <string>
#include <string_view>

#include "tools/yank/geos_name.h"

namespace geos {

inline constexpr std::size_t kMaxSelector = 16;

// Everything after the first "*" is dropped, then everything after the 16th
// character; an empty selector selects every name.
std::string CutSelector(std::string_view typed);

// Exact comparison (case counts); "*" can only end a selector.
bool SelectorMatches(std::string_view name, std::string_view selector);

// An entry is selected by its shown text or by its GEOS reading: on a
// plain disk the two differ (PETSCII "test disk", GEOS "TEST DISK"), and
// selectors written for the GEOS reading, which YANK once showed for every
// disk, still find their files.
bool SelectorMatchesName(const GeosName& name, std::string_view selector);

}  // namespace geos
