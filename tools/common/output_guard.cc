#include "tools/common/output_guard.h"

#include "frame/failure.h"

namespace geos {

void GuardOutput(const std::function<void()>& write, const std::function<void()>& abandon,
                 const std::function<void()>& discard) {
  try {
    write();
  } catch (const ToolExit&) {
    abandon();
    throw;
  } catch (...) {
    discard();
    throw;
  }
}

}  // namespace geos
