/*
 * Runs suite code with its output swallowed, and writes input bytes to a file for parsers that
 * need a path.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

#include "frame/output.h"
#include "frame/run.h"
#include "fuzz/fuzz.h"

namespace geos::fuzz {

int RunQuietly(const std::function<void()>& body) {
  // The body may install its own sink, as RunDocument does; the reset after RunTool clears either.
  SetOutputSink([](std::string_view) { return true; });
  StartFrame();
  int code = RunTool(body);
  SetOutputSink({});
  return code;
}

std::string WriteInputFile(const uint8_t* data, std::size_t size, const std::string& name) {
  // Made on the first call only; mkdtemp fills in the X's in place.
  static std::string dir = [] {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/geosfuzz.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    return pattern;
  }();
  std::string path = dir + "/" + name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write fuzz input");
  std::size_t done = 0;
  // write may take fewer bytes than asked, so each turn resumes at done.
  while (done < size) {
    ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  return path;
}

}  // namespace geos::fuzz
