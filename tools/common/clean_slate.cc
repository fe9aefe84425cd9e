#include "tools/common/clean_slate.h"

#include "disk/directory.h"
#include "disk/image.h"
#include "frame/run.h"
#include "frame/text.h"

namespace geos {

void StartCleanSlate() {
  StartFrame();
  StartLanguage();
  InitDiskImage();
  ResetDiskDirectory();
}

}  // namespace geos
