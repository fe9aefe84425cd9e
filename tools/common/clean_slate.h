// The clean slate every run of a tool begins with: the process-wide units
// below the tools (the run frame and language, the disk image and its
// directory) back at their start. Faults a test has
// injected into the host files stay: the run is what they are meant for. A tool's own units are started by the tool after this; the
// unit tests of the tools start from here too (clean_slate_test.h).
#pragma once

namespace geos {

void StartCleanSlate();

}  // namespace geos
