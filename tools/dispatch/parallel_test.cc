#include "tools/dispatch/parallel.h"

#include <gtest/gtest.h>

namespace geos {
namespace {

TEST(parallel, JobCount) {
  struct Case {
    std::string_view digits;
    std::optional<std::size_t> jobs;
  };
  const Case cases[] = {
      {"", 0},
      {"8", 8},
      {"12", 12},
      {"0012", 12},
      {"1024", 1024},
      {"0", std::nullopt},
      {"00", std::nullopt},
      {"1025", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(JobCount(c.digits), c.jobs) << c.digits;
}

TEST(parallel, ConsoleCommand) {
  struct Case {
    std::string commands;
    std::string console;  // empty: none needs the screen or the terminal
  };
  const Case cases[] = {
      {"grafout %F /Q /F", ""},
      {"grafout %F -qf; prosout %F /F", ""},
      {"GRAFOUT %F /FQ2", ""},
      {"peekhead %F; fontout %F /F", ""},
      {"./grafouter %F", ""},
      {"grafout %F /F", "grafout %F /F"},
      {"prosout %F /F;  grafout %F /N", "grafout %F /N"},
      {"/usr/local/bin/grafout %F", "/usr/local/bin/grafout %F"},
      {"cd out && grafout ../%F /F", "cd out && grafout ../%F /F"},
      {"yank DISK.D64", "yank DISK.D64"},
      {"sh -c 'imgview X'", "sh -c 'imgview X'"},
      {"grafout %F /F | cat /Q", ""},  // a Q option anywhere after it counts
      {"sh -c \"grafout %F\" /Q", "sh -c \"grafout %F\" /Q"},  // the /Q is the shell's
      {"sh -c 'grafout %F /Q'", ""},
      {"sh -c \"sh -c 'YANK X'\"", "sh -c \"sh -c 'YANK X'\""},
      {"peekhead 'yank'.cvt", ""},
  };
  for (const Case& c : cases) {
    std::vector<ConfigEntry> entries = {{.geosType = 7, .className = "x", .commands = "true"},
                                        {.geosType = -1, .className = "", .commands = c.commands}};
    EXPECT_EQ(ConsoleCommand(entries), c.console) << c.commands;
  }
}

}  // namespace
}  // namespace geos
