#include "tools/common/clean_slate.h"

#include "frame/run.h"
#include "frame/text.h"

namespace geos {

void StartCleanSlate() {
  StartFrame();
  StartLanguage();
}

}  // namespace geos
