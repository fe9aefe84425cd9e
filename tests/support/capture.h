// In-process tests read what a unit writes to standard output: the frame's
// output sink appends to a string of the test's.
#pragma once

#include <string>

namespace geos::test {

// Until SetOutputSink({}) (or the next capture), every byte written goes to
// `into`: the report, and the diagnostics too, in the order written, as a
// terminal shows both, unless the test gives them a sink of their own
// (SetErrorSink, frame/output.h).
void CaptureOutput(std::string& into);

}  // namespace geos::test
