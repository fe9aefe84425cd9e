#include "tools/common/clean_slate.h"

#include "cvt/reader.h"
#include "frame/run.h"
#include "frame/text.h"

namespace geos {

void StartCleanSlate() {
  StartFrame();
  StartLanguage();
  StartReader();
}

}  // namespace geos
