// Child processes, our stand-in for the DOS exec service: run one command
// line through the host's command interpreter and wait for it; the path of
// the running program. What the command means is the caller's business.
#pragma once

#include <cstdint>
#include <string>

namespace geos {

struct CommandOutcome {
  bool started = false;  // false: the interpreter could not be started
  int error = 0;         // the system's error number when not started
  // Exit code in the low byte; a child ended by a signal has the kind of
  // end (1) in the high byte and the signal number in the low byte.
  uint16_t status = 0;
};

// Runs "/bin/sh -c command" as a child process (standard input, output and
// error shared with us) and waits for it to end.
CommandOutcome RunCommandLine(const std::string& command);

// The interpreter to start instead of /bin/sh (tests); empty: /bin/sh.
void SetCommandInterpreter(const std::string& path);

// The running program's own path (/proc/self/exe); empty when unknown.
std::string ProgramPath();

}  // namespace geos
