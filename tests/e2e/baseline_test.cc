// What every one of the ten programs does alike: the usage screen, an
// unknown option, an output that cannot be written; nothing ever goes to
// standard error.
#include <gtest/gtest.h>

#include "tests/support/runner.h"

namespace geos::test {
namespace {

struct Tool {
  const char* program;
  const char* firstLine;
  const char* usageLine;
};

const Tool kTools[] = {
    {"grafout", "GRAFOUT  Version 0.3uk  Convert GEOS graphic files",
     "GRAFOUT [/?] input [output] [options]"},
    {"prosout", "PROSOUT  Version 0.3uk  Convert GEOS text files",
     "PROSOUT [/?] input [output] [options]"},
    {"yank", "YANK  Version 0.3uk  Get files from a GEOS disk image",
     "YANK [/?] image filename [options]"},
    {"dispatch", "DISPATCH  Version 0.3uk  Convert GEOS files",
     "DISPATCH [/?] filename [batch] [options]"},
    {"fontout", "FONTOUT  Version 0.3uk  Convert GEOS font files",
     "FONTOUT [/?] filename [output] [options]"},
    {"peekhead", "PEEKHEAD  Version 0.3uk  Show the info chain of a GEOS file",
     "PEEKHEAD [/?] filename [options]"},
    {"chainout", "CHAINOUT  Version 0.3  Output a chain of a GEOS file",
     "CHAINOUT [/?] filename number [options]"},
    {"imgview", "IMGVIEW  Version 0.3  View disk images", "IMGVIEW [/?] image"},
    {"chainmap", "CHAINMAP  Version 0.3  Show the map of used chains of a GEOS file",
     "CHAINMAP [/?] filename"},
    {"chainlen", "CHAINLEN  Version 0.3  Show the chain sizes of a GEOS file",
     "CHAINLEN [/?] filename"},
};

void PrintTo(const Tool& tool, std::ostream* os) { *os << tool.program; }

class Baseline : public ::testing::TestWithParam<Tool> {};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  return lines;
}

TEST_P(Baseline, UsageScreenLayout) {
  const Tool& t = GetParam();
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"/?"}, {"-h"}, {"/H", "/X"}}) {
    RunResult r = RunTool(t.program, args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "");
    auto lines = Lines(r.out);
    ASSERT_GE(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0], t.firstLine);
    EXPECT_FALSE(lines[1].empty()) << "the suite's second line";
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], t.usageLine);
    EXPECT_EQ(lines[4], "");
    bool language = std::string(t.firstLine).find("uk  ") != std::string::npos;
    if (language) {
      EXPECT_NE(lines[lines.size() - 2].find("/G"), std::string::npos);
      EXPECT_EQ(lines.back().substr(lines.back().size() - 17), "english [default]");
    }
  }
}

TEST_P(Baseline, UnknownOptionNamesTheWholeArgument) {
  const Tool& t = GetParam();
  for (const char* arg : {"/X", "-x", "/?X"}) {
    RunResult r = RunTool(t.program, {arg, "file"});
    if (std::string(arg) == "/?X") {
      EXPECT_EQ(r.exitCode, 1) << "the usage screen comes first";
      continue;
    }
    EXPECT_EQ(r.exitCode, 2) << arg;
    EXPECT_EQ(r.out, std::string("FATAL: unknown option ") + arg + "\n" + t.usageLine + "\n");
    EXPECT_EQ(r.err, "");
  }
  RunResult lone = RunTool(t.program, {"file", "-"});
  EXPECT_EQ(lone.exitCode, 2);
  EXPECT_EQ(lone.out, std::string("FATAL: unknown option -\n") + t.usageLine + "\n");
}

TEST_P(Baseline, UnwritableStandardOutputIsAnInternalFailure) {
  RunResult r = RunTool(GetParam().program, {"/?"}, {.stdoutPath = "/dev/full"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(AllTools, Baseline, ::testing::ValuesIn(kTools),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace geos::test
