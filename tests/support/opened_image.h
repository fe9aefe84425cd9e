// A disk image opened from bytes a test built, for the tests of what reads
// an image: one that does not open ends the test with the reason. The
// builder of the bytes is disk_builder.h.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "disk/image.h"

namespace geos::test {

inline DiskImage OpenedImage(std::vector<uint8_t> bytes, bool readOnly = false,
                             const std::string& name = "TEST.D64") {
  std::string fault;
  std::optional<DiskImage> image = DiskImage::FromBytes(name, std::move(bytes), readOnly, fault);
  if (!image) throw std::runtime_error("the test's image does not open: " + fault);
  return std::move(*image);
}

}  // namespace geos::test
