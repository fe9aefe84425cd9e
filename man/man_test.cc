// The man pages: Debian's mandoc finds nothing to say about any of them,
// each tool's page has the sections a reader looks for, and every option
// its usage screen lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "tests/support/runner.h"

namespace geos::test {
namespace {

namespace fs = std::filesystem;

const char* const kTools[] = {"yank",     "grafout",  "prosout",  "fontout",  "dispatch",
                              "peekhead", "chainout", "chainmap", "chainlen", "imgview",
                              "stash",    "grafin",   "fontin",   "prosin",   "catalog"};
const char kMandoc[] = "/usr/bin/mandoc";

std::string Page(const std::string& name) { return std::string(GEOS_MAN_DIR) + "/" + name; }

// The page as a reader sees it: mandoc's plain text, without the
// backspaces of its bold and underlined letters.
std::string Rendered(const std::string& page) {
  // The wide line keeps short phrases such as "-- ends" from being split by a line break, which
  // the searches in the text would miss.
  RunResult r = RunProgram(kMandoc, {"-Tascii", "-Owidth=200", page});
  EXPECT_EQ(r.exitCode, 0) << page << r.err;
  std::string text;
  for (char c : r.out) {
    // A bold N arrives as N, backspace, N and an underlined one as _, backspace, N; dropping the
    // character before the backspace leaves a single N either way.
    if (c == '\b') {
      if (!text.empty()) text.pop_back();
    } else {
      text += c;
    }
  }
  return text;
}

// The options a usage screen lists: each "/" and letter, digit or "?".
std::set<std::string> UsageOptions(const std::string& screen) {
  std::set<std::string> options;
  for (std::size_t at = 0; (at = screen.find('/', at)) != std::string::npos; ++at) {
    bool starts =
        at == 0 || screen[at - 1] == ' ' || screen[at - 1] == '[' || screen[at - 1] == '\n';
    char letter = at + 1 < screen.size() ? screen[at + 1] : ' ';
    if (starts && (std::isalnum(static_cast<unsigned char>(letter)) || letter == '?')) {
      options.insert(screen.substr(at, 2));
    }
  }
  return options;
}

// Serves the plain tests as well as the one run per tool; only the latter may call GetParam.
class ManPageTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running.
    ASSERT_TRUE(fs::exists(kMandoc)) << "mandoc is missing (scripts/setup installs it)";
  }
};

TEST_F(ManPageTest, LintFindsNothingOnAnyPage) {
  std::vector<std::string> pages;
  for (const auto& entry : fs::directory_iterator(GEOS_MAN_DIR)) {
    std::string ext = entry.path().extension().string();
    if (ext == ".1" || ext == ".7") pages.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so both lists are sorted before they are compared.
  std::sort(pages.begin(), pages.end());
  std::vector<std::string> expected{"geostools.7"};
  for (const char* tool : kTools) expected.push_back(std::string(tool) + ".1");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(pages, expected) << "one page per tool and one on the suite";
  for (const std::string& page : pages) {
    RunResult r = RunProgram(kMandoc, {"-Tlint", "-Wall", Page(page)});
    EXPECT_EQ(r.exitCode, 0) << page;
    // Both streams must be empty, so a remark fails the page even if the exit code is 0.
    EXPECT_EQ(r.out + r.err, "") << page;
  }
}

TEST_P(ManPageTest, SectionsAndEveryOptionOfTheUsageScreen) {
  const std::string tool = GetParam();
  RunResult usage = RunTool(tool, {"--help"});
  ASSERT_EQ(usage.exitCode, 0);
  std::set<std::string> options = UsageOptions(usage.out);
  ASSERT_EQ(options.count("/?"), 1u) << "read off the usage line: " << usage.out;
  const std::string text = Rendered(Page(tool + ".1"));
  for (const std::string& option : options) {
    EXPECT_NE(text.find(option), std::string::npos) << tool << " page lacks " << option;
  }
  for (const char* word :
       {"--help", "--version", "GEOS_CHARSET", "-- ends", "./-name", "MIT license"}) {
    EXPECT_NE(text.find(word), std::string::npos) << tool << " page lacks " << word;
  }
  std::size_t at = 0;
  for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS",
                              "ENVIRONMENT", "FILES", "EXAMPLES", "COPYRIGHT", "SEE ALSO"}) {
    std::size_t found = text.find("\n" + std::string(section) + "\n", at);
    EXPECT_NE(found, std::string::npos) << tool << ": " << section << " missing or out of order";
    if (found != std::string::npos) at = found;
  }
}

// A range such as "/1 .. /9" yields its two ends only, and "I" without a slash yields nothing.
TEST_F(ManPageTest, OptionsAreReadOffTheUsageScreen) {
  EXPECT_EQ(UsageOptions("YANK [/?] image\n    /1 .. /9    page\n    /B          border\n"
                         "  number      chain\n    I           info\n"),
            (std::set<std::string>{"/?", "/1", "/9", "/B"}));
}

INSTANTIATE_TEST_SUITE_P(AllTools, ManPageTest, ::testing::ValuesIn(kTools),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace geos::test
