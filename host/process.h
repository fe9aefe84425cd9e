// Child processes, our stand-in for the DOS exec service: run one command
// line through the host's command interpreter, or one program with its
// argument vector, and wait for it; the path of the running program. What
// the command means is the caller's business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace geos {

struct CommandOutcome {
  bool started = false;     // false: the interpreter could not be started, or
                            // the child's end could not be awaited
  bool execFailed = false;  // not started because the program could not be
                            // executed: it never ran
  int error = 0;            // the system's error number when not started
  // Exit code in the low byte; a child ended by a signal has the kind of
  // end (1) in the high byte and the signal number in the low byte.
  uint16_t status = 0;
};

// Runs "/bin/sh -c command" as a child process (standard input, output and
// error shared with us) and waits for it to end.
CommandOutcome RunCommandLine(const std::string& command);

// Runs arguments[0] with the argument vector arguments (its own name first)
// as a child process, shared standard streams as above, and waits for it.
// A name without "/" is looked for along PATH, as the shell does, once
// while PATH stays the same (as the shell remembers its commands). Not
// started, with the system's error number, when no program of that name
// can be executed (none found, not executable, no known format).
CommandOutcome RunArgumentVector(const std::vector<std::string>& arguments);

// The interpreter to start instead of /bin/sh (tests); empty: /bin/sh.
void SetCommandInterpreter(const std::string& path);

// The running program's own path (/proc/self/exe); empty when unknown.
std::string ProgramPath();

}  // namespace geos
