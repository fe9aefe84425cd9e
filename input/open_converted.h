// The converted file a tool names, through the front door: bare, gzipped
// or in a PC64 file, read into memory under the bound and handed to the
// converted-file reader (cvt/reader.h) with the host file kept open.
#pragma once

#include <string>
#include <vector>

#include "input/input.h"

namespace geos {

// DefaultExtension ".CVT" applied here. A fault of the input or no file is
// fatal ("unable to open file"); the reader's own checks follow.
void OpenConverted(const std::string& name);
// The same for a tool that reads only the directory entry and the info
// block: a fault after those two blocks is returned (cvt/reader.h's
// OpenConvertedHeaderBytes).
std::string OpenConvertedHeader(const std::string& name);

// The converted file an input holds: a PC64 file's data after its header,
// every other kind's bytes as they are.
std::vector<uint8_t> ConvertedBytesOf(Input& input);

}  // namespace geos
