// The guard around the writing of a converter's output: a fatal error keeps
// what was written (the output put in place unfinished, or as the converter
// decides), any other failure removes the output. What keeping and removing
// mean is the caller's.
#pragma once

#include <functional>

namespace geos {

// Runs write; when it ends by Fatal (ToolExit), abandon runs, when it ends
// by any other exception (a failed write, exhausted memory), discard runs;
// the exception then goes on to the frame.
void GuardOutput(const std::function<void()>& write, const std::function<void()>& abandon,
                 const std::function<void()>& discard);

}  // namespace geos
