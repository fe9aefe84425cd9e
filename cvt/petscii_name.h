// PETSCII names and host text, both ways: the PETSCII form of host text, as
// a GEOS or Commodore name made from a host name takes it (STASH's file and
// disk names, GRAFIN's GEOS names and album page names), and the text a
// plain disk's names show as. Making a host name of a GEOS name is YANK's.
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

// A plain disk's name, ID or file name as a listing shows it: one ASCII
// character a byte, the way a C64 in its second character set (small and
// capital letters) shows them and cc1541 lists them. 0x41-0x5A are the
// small letters, 0x61-0x7A and 0xC1-0xDA the capitals; a shifted blank
// (0xA0, 0xE0) is a blank, the two underscore graphics (0xA4, 0xE4) "_";
// control codes and graphics with no ASCII form are ".", so that a name can
// never break a line or a listing's columns.
std::string PetsciiToText(std::string_view petscii);

}  // namespace geos
