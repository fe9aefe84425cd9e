// A Commodore file name as a whole host name and back: every byte of the
// 16-character name (up to its 0xA0 padding) with its letter case, the
// characters a Linux name cannot hold or that would change its meaning
// ("/", a leading ".") and every byte without a character of its own as
// "%" and two hex digits. YANK /W writes these names, STASH /W reads them
// back to the same name. Directory entries and host files are the tools'.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace geos {

// The character set a name's letters are read in: a plain file's name is
// PETSCII (0x41-0x5A the letters a C64 shows after it is switched on,
// 0xC1-0xDA their shifted forms), a GEOS file's name GEOS ASCII (0x41-0x5A
// capitals, 0x61-0x7A small letters).
enum class NameCharset { kPetscii, kGeos };

// Which set a name is read in, wherever it is kept: on a GEOS disk, and for
// a GEOS file anywhere (a converted file in an archive, a Lynx archive or a
// PC64 file), GEOS ASCII; on a plain disk, for a plain file of a Lynx
// archive or a PC64 file and a host file given a Commodore name, PETSCII.
constexpr NameCharset NameCharsetOf(bool geos) {
  return geos ? NameCharset::kGeos : NameCharset::kPetscii;
}

// The host name (without an extension) of the name's bytes, padding
// already cut: capitals and small letters as the set has them, digits and
// ASCII punctuation as they are, a blank as "_", anything else (also "%",
// "/", "_" itself and a leading ".") as "%XX". An empty name is "%A0".
std::string WholeHostName(std::string_view nameBytes, NameCharset charset);

// The bytes a whole host name stands for; nothing when it holds a
// character WholeHostName never writes or a "%" without two hex digits.
std::optional<std::string> NameOfWholeHostName(std::string_view hostName, NameCharset charset);

}  // namespace geos
