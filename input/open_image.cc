#include "input/open_image.h"

#include <utility>

#include "frame/text.h"
#include "host/files.h"
#include "input/kinds.h"

namespace geos {

std::optional<DiskImage> OpenDiskImageOf(Input& input, std::string& fault) {
  fault.clear();
  if (!input.found) {
    fault = "open file";
    return std::nullopt;
  }
  // A file larger than any input is no image either.
  if (input.tooLarge) {
    fault = "neither c1541 nor c1571 image [size]";
    return std::nullopt;
  }
  if (!input.fault.empty()) {
    fault = input.fault;
    return std::nullopt;
  }
  if (input.Is(kGcrImageInput)) {
    return DiskImage::FromGcr(input.name, DecodeGcrImage(input.bytes), !input.writable, fault,
                              std::move(input.host));
  }
  // An image is only ever read; " RO" says what its permissions say (of
  // the gzip file, for an image unpacked from one).
  return DiskImage::FromBytes(input.name, std::move(input.bytes), !input.writable, fault,
                              std::move(input.host));
}

std::optional<DiskImage> OpenDiskImageInput(const std::string& name, std::string& fault) {
  Input input = OpenInput(DefaultExtension(name, ".D64"), kDiskImageKinds);
  return OpenDiskImageOf(input, fault);
}

}  // namespace geos
