// Directory search, our stand-in for the DOS find-first/find-next service:
// the names in one directory that match a DOS wildcard pattern, letters
// compared ignoring case, regular files only (hidden ones included), sorted
// in byte order. Opening the files found is host/files.h's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace geos {

// DOS wildcard meaning: pattern and name are each split at their last "."
// into a name part and an extension part, and the parts are matched on
// their own. "*" matches any run of characters within its part, "?" one
// character, or none at the end of its part ("PAINT???" matches "PAINT").
// So "*.*" matches every name, also one without an extension.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// The matching regular files (symbolic links followed) of directory; an
// empty directory means the current one. Nothing when it cannot be read.
std::vector<std::string> SearchDirectory(const std::string& directory, std::string_view pattern);

}  // namespace geos
