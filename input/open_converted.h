// The converted file a tool names, through the front door: bare, gzipped
// or in a PC64 file, read into memory under the bound and handed to the
// converted-file reader (cvt/reader.h) as a ConvertedFile value, which keeps
// the host file open for as long as it lives. The one place a converted
// file is opened from a name.
#pragma once

#include <string>
#include <vector>

#include "cvt/reader.h"
#include "input/input.h"

namespace geos {

// DefaultExtension ".CVT" applied here. A fault of the input or no file is
// fatal ("unable to open file"); the reader's own checks follow.
ConvertedFile OpenConverted(const std::string& name);
// The same for a file that may lack its signature (ConvertedFile::OpenKept):
// what YANK kept of a damaged file.
ConvertedFile OpenKeptConverted(const std::string& name);
// The same for a tool that reads only the directory entry and the info
// block: a fault after those two blocks is kept as the file's LayoutFault
// (ConvertedFile::OpenHeader).
ConvertedFile OpenConvertedHeader(const std::string& name);

// The converted file an input holds: a PC64 file's data after its header,
// every other kind's bytes as they are.
std::vector<uint8_t> ConvertedBytesOf(Input& input);

}  // namespace geos
