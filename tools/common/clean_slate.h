// The clean slate every run of a tool begins with: the process-wide units
// below the tools (the run frame and language) back at their start. A
// converted file, a disk image and its directory walk are values the tools
// hold, so they have nothing to reset. Faults a test has
// injected into the host files stay: the run is what they are meant for. A tool's own units are started by the tool after this; the
// unit tests of the tools start from here too (clean_slate_test.h).
#pragma once

namespace geos {

void StartCleanSlate();

}  // namespace geos
