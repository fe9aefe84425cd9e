/*
 * Checks the character set and terminal questions under controlled conditions. The fixture saves
 * and clears the locale variables before each test and restores them afterwards, so a case sees
 * only what it sets itself. Locales the machine has are answered through setlocale, others by the
 * codeset in their name. The terminal test swaps the process's own standard output for a
 * pseudo-terminal and then for /dev/null.
 */
#include "host/locale.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

namespace geos {
namespace {

class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  // One entry per name in kNames, at the same index; nullopt marks a variable that was unset,
  // which TearDown unsets again rather than setting it empty.
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleTest, CharacterSetOfTheNamedLocale) {
  struct Case {
    const char* variable;
    const char* value;
    bool utf8;
  };
  const Case cases[] = {
      {"LC_ALL", "C.UTF-8", true},
      {"LANG", "C.UTF-8", true},
      {"LC_CTYPE", "C.UTF-8", true},
      {"LC_ALL", "C", false},
      {"LANG", "POSIX", false},
      // Not on this machine: the name's codeset tells.
      {"LC_ALL", "xx_NOWHERE.UTF-8", true},
      {"LANG", "xx_NOWHERE.utf8", true},
      {"LANG", "xx_NOWHERE.utf8@euro", true},
      {"LC_CTYPE", "xx_NOWHERE.Utf-8", true},
      {"LANG", "xx_NOWHERE.ISO-8859-1", false},
      {"LANG", "xx_NOWHERE", false},
      {"LANG", "xx_NOWHERE.UTF-16", false},
      {"LANG", "xx_NOWHERE@UTF-8", false},
  };
  for (const Case& c : cases) {
    setenv(c.variable, c.value, 1);
    EXPECT_EQ(LocaleUsesUtf8(), c.utf8) << c.variable << "=" << c.value;
    // Each case must stand alone: a leftover LC_ALL would win over the LANG of the next case.
    unsetenv(c.variable);
  }
  EXPECT_FALSE(LocaleUsesUtf8()) << "nothing set: the C locale";
}

TEST_F(LocaleTest, ToolsStayInTheCLocale) {
  setenv("LC_ALL", "C.UTF-8", 1);
  ASSERT_TRUE(LocaleUsesUtf8());
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
}

TEST_F(LocaleTest, StandardOutputOnATerminalOrNot) {
  int saved = dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  dup2(slave, STDOUT_FILENO);
  bool onTerminal = StandardOutputIsTerminal();
  int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  bool onNull = StandardOutputIsTerminal();
  // Standard output is put back before the expectations run, so that a failure message does not
  // end up in /dev/null.
  dup2(saved, STDOUT_FILENO);
  for (int fd : {saved, master, slave, null}) close(fd);
  EXPECT_TRUE(onTerminal);
  EXPECT_FALSE(onNull);
}

}  // namespace
}  // namespace geos
