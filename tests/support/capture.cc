/*
 * Installs a sink that refers to the caller's string, which must outlive it.
 */
#include "tests/support/capture.h"

#include "frame/output.h"

namespace geos::test {

void CaptureOutput(std::string& into) {
  SetOutputSink([&into](std::string_view bytes) {
    into.append(bytes);
    return true;
  });
}

}  // namespace geos::test
