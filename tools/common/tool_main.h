// The start of every tool's process, the one place where the run frame meets
// the host: the standard streams are made safe, the frame learns how to ask
// the host which character set the terminal shows, and the tool's body runs
// inside the frame. What the body does is the tool's.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace geos {

using ToolBody = std::function<void(const std::vector<std::string>&)>;

// A tool's whole main: its arguments, without the program's name, handed to
// run inside the frame; returns the exit code.
int RunToolMain(int argc, char** argv, const ToolBody& run);

}  // namespace geos
