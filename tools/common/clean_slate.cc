/*
 * Starts the shared units one after another, the run frame first and the disk directory last.
 */
#include "tools/common/clean_slate.h"

#include "cvt/reader.h"
#include "disk/directory.h"
#include "disk/image.h"
#include "frame/run.h"
#include "frame/text.h"

namespace geos {

void StartCleanSlate() {
  StartFrame();
  StartLanguage();
  StartReader();
  InitDiskImage();
  ResetDiskDirectory();
}

}  // namespace geos
