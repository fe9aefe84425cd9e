// The PETSCII form of host text, as a GEOS or Commodore name made from a
// host name takes it (STASH's file and disk names, GRAFIN's GEOS names and
// album page names). Making a host name of a GEOS name is YANK's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace geos {

inline constexpr std::size_t kCbmNameLength = 16;

// Letters of either case as the letters a C64 shows in its first character
// set (0x41-0x5A), "_" as a blank (YANK writes a blank as "_"), the other
// printable ASCII characters as they are (0x20-0x7E read the same in the
// GEOS character set). Nothing when a character has no such form.
std::optional<char> PetsciiChar(unsigned char c);
std::optional<std::string> PetsciiOf(std::string_view host);

// A name from host text: what has no PETSCII form as "-", at most 16
// characters.
std::string PetsciiNameOf(std::string_view host);

}  // namespace geos
