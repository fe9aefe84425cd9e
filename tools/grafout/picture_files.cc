/*
 * Hands the request to CreateConverterOutput, whose null result reaches the caller unchanged.
 */
#include "tools/grafout/picture_files.h"

#include "cvt/reader.h"

namespace geos::grafout {

std::unique_ptr<OutputFile> CreatePictureFile(const std::string& name) {
  return CreateConverterOutput(name);
}

}  // namespace geos::grafout
