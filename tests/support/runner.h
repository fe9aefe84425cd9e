// Starts a built tool as a child process the way a user or a script would:
// arguments, a working directory, standard input, environment; captures
// standard output, standard error and the exit code. Plus small file helpers
// and a temporary directory that cleans up after itself.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/cvt_builder.h"

namespace geos::test {

struct RunOptions {
  std::string cwd;                  // empty: the test's own
  std::string input;                // fed to standard input, which then ends
  std::string stdoutPath;           // when set, standard output goes to this file (/dev/full)
  bool stdoutToClosedPipe = false;  // standard output a pipe whose reader has gone
  std::string
      stderrPath;  // when set, standard error goes to this file (/dev/full); err stays empty
  // Standard error goes where standard output goes ("2>&1"), so that the
  // test reads both in the order they were written; err stays empty.
  bool stderrToStdout = false;
  std::vector<std::pair<std::string, std::string>> env;  // added to the environment
  bool newSession = true;                                // no controlling terminal, as in CI
  bool asNobody = false;  // when run by root: the child runs as user nobody,
                          // so that file permissions hold as for a user; the
                          // program is run from a copy that nobody can reach
  int timeoutSeconds = 60;
  // When set, no file the program writes grows beyond this many bytes: a
  // write past it fails as on a full disk (standard output is a pipe and
  // stays free).
  long fileSizeLimit = 0;
};

struct RunResult {
  int exitCode = -1;  // the exit code, or 128 + signal
  std::string out;
  std::string err;
};

// A transcript of one tool's run as a terminal shows both streams, split
// into what each stream carries: the diagnostics (lines that begin
// "ERROR: " or "WARNING: ", and a "FATAL: " line with the usage line after
// it, the run's last words) go to standard error, every other line to
// standard output, each in the transcript's order.
std::string ReportLines(std::string_view transcript);
std::string DiagnosticLines(std::string_view transcript);

std::string ToolPath(const std::string& name);  // the built program
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options = {});
RunResult RunTool(const std::string& tool, const std::vector<std::string>& args,
                  const RunOptions& options = {});

class TempDir {
 public:
  // Owner: a private folder in the temporary directory. Everyone: a folder
  // every user may enter, in /tmp whatever TMPDIR says, for files that a
  // test hands to another user (RunOptions::asNobody).
  enum class Access { Owner, Everyone };
  explicit TempDir(Access access = Access::Owner);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  std::vector<std::string> Files() const;  // names of the entries, sorted

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
Bytes ReadBytes(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);
void WriteBytes(const std::string& path, const Bytes& bytes);

}  // namespace geos::test
