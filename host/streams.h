// The standard streams a run begins with, made safe before any file is
// opened: a closed descriptor 0, 1 or 2 is opened on /dev/null, so that no
// file of the tool (a disk image, a batch file) takes its number and gets
// the messages written into it; and a write into a pipe that nobody reads
// any more fails like any other write instead of ending the process.
// What is written there and how failures are reported is the frame's.
#pragma once

#include <string_view>

namespace geos {

// True when standard output was closed: its number is then held by
// /dev/null, and what is meant for it must fail as into a closed pipe
// (the frame's business, frame/output.h).
bool PrepareStandardStreams();

// True when standard output and standard error go to one place: the same
// file or pipe ("2>&1"), or both a terminal.
bool StandardStreamsShared();

}  // namespace geos

namespace geos {

// Bytes straight onto standard error, past the frame's buffers (a progress
// line redrawn in place on a terminal); a failure is ignored, as a line that
// only shows how far a run has come is no part of its result.
void WriteStandardErrorRaw(std::string_view bytes);

}  // namespace geos
