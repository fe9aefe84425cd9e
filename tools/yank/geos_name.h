// The name of a directory entry as YANK uses it, decoded once per entry:
// the GEOS characters, the host text that is shown and the texts matched
// against the selector, and the base of the host file name. Reading the
// name out of the entry is disk/directory.h's.
#pragma once

#include <string>

#include "cvt/layout.h"
#include "tools/common/whole_name.h"

namespace geos {

struct GeosName {
  std::string raw;       // GEOS characters, shifted letters folded (DirEntryName)
  std::string text;      // host text as shown: geosText, or PETSCII on a plain disk
  std::string geosText;  // the GEOS characters as host text in the current language
  std::string hostBase;  // the host file name without its extension, from raw
  std::string bytes;     // the name as stored, its padding at the end cut (/W)
};

// The names of a GEOS disk are GEOS ASCII; those of a plain disk PETSCII,
// shown as cc1541 and a C64 list them (PetsciiToText); NameCharsetOf says
// which for a disk and for a file of a container. The host file name is
// made from the GEOS reading in both, as it always was.
GeosName DecodeGeosName(const DirEntry& entry, NameCharset shown);

// The host name of a GEOS name (raw characters): at most eight characters
// of a safe set, upper-cased, blanks as "_", then the extension; an empty
// name is "_".
std::string DosFileName(const std::string& raw, const std::string& extension);

// Another host name for a name part already used in this run: the number
// (1 and up) in place of the last characters, so that the name keeps its
// length: PAINT_DR with 1 gives PAINT_D1, with 12 PAINT_12.
std::string NumberedHostBase(const std::string& hostBase, int number);

}  // namespace geos
