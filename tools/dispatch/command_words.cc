#include "tools/dispatch/command_words.h"

#include <algorithm>
#include <iterator>
#include <cstdlib>

#include "frame/text.h"
#include "tools/dispatch/quote.h"

namespace geos {
namespace {

// Names the shell runs itself, or reads as syntax, even where a program of
// that name exists on PATH (echo, printf, pwd, kill, test behave unlike
// their programs): the builtins and reserved words of dash, POSIX sh and
// bash.
constexpr std::string_view kShellNames[] = {
    ".",        ":",       "[",       "alias",  "bg",      "bind",     "break",    "builtin",
    "caller",   "case",    "cd",      "chdir",  "command", "compgen",  "complete", "compopt",
    "continue", "coproc",  "declare", "dirs",   "disown",  "do",       "done",     "echo",
    "elif",     "else",    "enable",  "esac",   "eval",    "exec",     "exit",     "export",
    "false",    "fc",      "fg",      "fi",     "for",     "function", "getopts",  "hash",
    "help",     "history", "if",      "in",     "jobs",    "kill",     "let",      "local",
    "logout",   "mapfile", "popd",    "printf", "pushd",   "pwd",      "read",     "readarray",
    "readonly", "return",  "select",  "set",    "shift",   "shopt",    "source",   "suspend",
    "test",     "then",    "time",    "times",  "trap",    "true",     "type",     "typeset",
    "ulimit",   "umask",   "unalias", "unset",  "until",   "wait",     "while",
};

bool IsShellName(std::string_view name) {
  return std::ranges::find(kShellNames, name) != std::end(kShellNames);
}

// Outside quotes: the characters of a plain file name, and a few that
// options use; the shell gives none of them a meaning in these places.
bool IsWordChar(char c) {
  return IsPlainValue(std::string_view(&c, 1)) || c == ',' || c == ':' || c == '@' || c == '%' ||
         c == '=';
}

// Reads one word from command at pos (not a blank) into word; false when
// the word holds anything but plain characters and DISPATCH's quoting.
bool ReadCommandWord(std::string_view command, std::size_t& pos, std::string& word) {
  while (pos < command.size() && !IsBlank(command[pos])) {
    char c = command[pos];
    if (c == '\'') {
      std::size_t close = command.find('\'', pos + 1);
      if (close == std::string_view::npos) return false;
      std::string_view quoted = command.substr(pos + 1, close - pos - 1);
      // A line break would be kept inside quotes, but a command line is
      // one line: leave such commands to the shell, as a zero byte.
      if (quoted.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos) {
        return false;
      }
      word += quoted;
      pos = close + 1;
    } else if (c == '\\' && pos + 1 < command.size() && command[pos + 1] == '\'') {
      word += '\'';
      pos += 2;
    } else if (IsWordChar(c)) {
      word += c;
      ++pos;
    } else {
      return false;
    }
  }
  return true;
}

// Without PATH the shell searches its own default list, which is not the C
// library's: such a search is left to the shell.
bool SearchesLikeTheShell(const std::string& program) {
  return program.find('/') != std::string::npos || std::getenv("PATH") != nullptr;
}

}  // namespace

std::optional<std::vector<std::string>> PlainCommandWords(std::string_view command) {
  std::vector<std::string> words;
  std::size_t pos = 0;
  while (true) {
    while (pos < command.size() && IsBlank(command[pos])) ++pos;
    if (pos == command.size()) break;
    std::string word;
    if (!ReadCommandWord(command, pos, word)) return std::nullopt;
    words.push_back(std::move(word));
  }
  if (words.empty()) return std::nullopt;
  const std::string& program = words.front();
  if (program.empty() || program.find('=') != std::string::npos || IsShellName(program)) {
    return std::nullopt;
  }
  return words;
}

CommandOutcome RunCommand(const std::string& command) {
  std::optional<std::vector<std::string>> words = PlainCommandWords(command);
  if (words && SearchesLikeTheShell(words->front())) {
    CommandOutcome outcome = RunArgumentVector(*words);
    if (!outcome.execFailed) return outcome;
  }
  return RunCommandLine(command);
}

}  // namespace geos
