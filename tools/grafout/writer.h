// What GRAFOUT's pipeline writes its pictures through: a picture file of one
// width to which rendered images are appended line by line. A failure the
// user must hear of comes back as its message; what the screen does then is
// the caller's business. The PCX writer is pcx.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/grafout/picture.h"

namespace geos::grafout {

// The message of a failed step, nothing when it went well.
using WriteFailure = std::optional<std::string>;

class PictureWriter {
 public:
  virtual ~PictureWriter() = default;
  // Starts the file `name` for lines of `width` pixels in the colours of
  // palette record `palette`.
  virtual WriteFailure Create(const std::string& name, int palette, uint16_t width) = 0;
  virtual WriteFailure WriteImage(const PlaneImage& image) = 0;
  virtual WriteFailure Close() = 0;
};

}  // namespace geos::grafout
