#include "tools/dispatch/parallel.h"

#include <gtest/gtest.h>

#include "frame/output.h"
#include "frame/run.h"
#include "tests/support/capture.h"

namespace geos {
namespace {

TEST(parallel, JobCountOption) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::size_t> jobs;
  };
  const Case cases[] = {
      {{"*.CVT"}, std::nullopt},
      {{"*.CVT", "/V"}, std::nullopt},
      {{"*.CVT", "/J"}, 0},
      {{"*.CVT", "-j"}, 0},
      {{"/J8", "*.CVT"}, 8},
      {{"*.CVT", "/VJ12"}, 12},
      {{"*.CVT", "/J4V"}, 4},
      {{"*.CVT", "/J2", "/J"}, 0},  // the last one counts
      {{"*.CVT", "/J", "/J3"}, 3},
      {{"*.CVT", "/J1024"}, 1024},
      {{"/dir/j.cvt", "/J2"}, 2},  // a path, no option
      {{"*.CVT", "--", "/J5"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JobCountOption(c.args), c.jobs) << c.args.back();
  }
}

TEST(parallel, JobCountOptionRefusesStrayDigitsAndImpossibleCounts) {
  for (std::string arg : {"/8", "/V8", "/J0", "/J1025", "/J99999999999999999999"}) {
    std::string out;
    test::CaptureOutput(out);
    StartFrame();
    int code = RunTool([&] {
      std::vector<std::string> args = {"*.CVT", arg};
      JobCountOption(args);
    });
    SetOutputSink({});
    EXPECT_EQ(code, kExitFatal) << arg;
    EXPECT_EQ(out, "FATAL: unknown option " + arg + "\n") << arg;
  }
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
  };
  for (const Case& c : cases) {
    std::vector<ConfigEntry> entries = {{.geosType = 7, .className = "x", .commands = "true"},
                                        {.geosType = -1, .className = "", .commands = c.commands}};
    EXPECT_EQ(ConsoleCommand(entries), c.console) << c.commands;
  }
}

}  // namespace
}  // namespace geos
