// The picture-writer interface: a picture file of one width to which rendered
// plane images are appended line by line, as PCX (pcx_writer.h) or PNG
// (png_writer.h). A failure the user must hear of comes back as its message;
// what happens then is the caller's business. Where the files come from is
// the caller's too (a FileMaker).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/files.h"
#include "picture/plane_image.h"

namespace geos {

// The message of a failed step, nothing when it went well.
using WriteFailure = std::optional<std::string>;

// How a writer gets its file: an output file that appears whole when the
// writer commits it, or null when it cannot be made. Tools hand out files
// that never take the place of a converted file; tests and fuzz targets may
// hand out outputs in memory.
using FileMaker = std::function<std::unique_ptr<OutputFile>(const std::string& name)>;

class PictureWriter {
 public:
  virtual ~PictureWriter() = default;
  // Starts the file `name` for lines of `width` pixels in the colours of
  // palette record `palette`.
  virtual WriteFailure Create(const std::string& name, int palette, uint16_t width) = 0;
  virtual WriteFailure WriteImage(const PlaneImage& image) = 0;
  // Finishes the file. A file without a line is not kept: no picture file
  // claims lines it does not hold.
  virtual WriteFailure Close() = 0;
};

}  // namespace geos
