// Where GRAFOUT's picture writers get their files: output files that appear
// whole when written, and never in the place of a converted file (a wildcard
// of the shell can make one the output's name).
#pragma once

#include <memory>
#include <string>

#include "host/files.h"

namespace geos::grafout {

// Null when the file cannot be made.
std::unique_ptr<OutputFile> CreatePictureFile(const std::string& name);

}  // namespace geos::grafout
