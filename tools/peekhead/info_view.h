// PEEKHEAD's report: the info block of a converted file as text lines, with
// the 24 x 21 icon drawn in code page 437 half blocks beside the first
// eleven lines. Knows nothing of files; the caller hands in the records.
#pragma once

#include <string>

#include "cvt/layout.h"

namespace geos {

// The whole report as written to standard output ("\n" line ends).
// geosName is ReadGeosFileName(), argument the file name as typed.
std::string InfoReport(const InfoBlock& info, const std::string& geosName,
                       const std::string& argument);

}  // namespace geos
