#include "input/open_image.h"

#include "disk/image.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "input/kinds.h"

namespace geos {

void OpenDiskImageOf(Input& input) {
  CloseDiskImage();
  if (!input.found) {
    ReportError("open file");
    return;
  }
  // A file larger than any input is no image either.
  if (input.tooLarge) {
    ReportError("neither c1541 nor c1571 image [size]");
    return;
  }
  if (!input.fault.empty()) {
    ReportError(input.fault);
    return;
  }
  // An image is only ever read; " RO" says what its permissions say (of
  // the gzip file, for an image unpacked from one).
  OpenDiskImageBytes(input.name, std::move(input.bytes), !input.writable, std::move(input.host));
}

void OpenDiskImageInput(const std::string& name) {
  Input input = OpenInput(DefaultExtension(name, ".D64"), kDiskImageKinds);
  OpenDiskImageOf(input);
}

}  // namespace geos
