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

bool IsOperator(char c) {
  return std::string_view(";&|()<>`$\n").find(c) != std::string_view::npos;
}

// The text of the quotes that begin at command[pos] (up to the closing
// quote, or to the end when there is none); pos moves past them. Plain only
// for single quotes that close, around a text of one line.
std::string_view ReadQuoted(std::string_view command, std::size_t& pos, bool& plain) {
  const char quote = command[pos];
  std::size_t close = command.find(quote, pos + 1);
  std::string_view quoted =
      command.substr(pos + 1, close == std::string_view::npos ? close : close - pos - 1);
  pos = close == std::string_view::npos ? command.size() : close + 1;
  // A line break would be kept inside quotes, but a command line is one
  // line: such commands are left to the shell, as a zero byte.
  if (quote != '\'' || close == std::string_view::npos ||
      quoted.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos) {
    plain = false;
  }
  return quoted;
}

// Without PATH the shell searches its own default list, which is not the C
// library's: such a search is left to the shell.
bool SearchesLikeTheShell(const std::string& program) {
  return program.find('/') != std::string::npos || std::getenv("PATH") != nullptr;
}

}  // namespace

CommandSplit SplitCommand(std::string_view command) {
  CommandSplit split;
  std::string word;
  bool inWord = false;
  auto endWord = [&] {
    if (inWord) split.words.push_back(std::move(word));
    word.clear();
    inWord = false;
  };
  for (std::size_t pos = 0; pos < command.size();) {
    const char c = command[pos];
    if (IsBlank(c) || IsOperator(c)) {
      if (!IsBlank(c)) split.plain = false;
      endWord();
      ++pos;
      continue;
    }
    inWord = true;
    if (c == '\'' || c == '"') {
      word += ReadQuoted(command, pos, split.plain);
    } else if (c == '\\') {
      // \' is a quote, as in '\''; every other escape is the shell's.
      if (pos + 1 == command.size() || command[pos + 1] != '\'') split.plain = false;
      if (pos + 1 < command.size()) word += command[pos + 1];
      pos += 2;
    } else {
      if (!IsWordChar(c)) split.plain = false;
      word += c;
      ++pos;
    }
  }
  endWord();
  return split;
}

std::optional<std::vector<std::string>> PlainCommandWords(std::string_view command) {
  CommandSplit split = SplitCommand(command);
  if (!split.plain || split.words.empty()) return std::nullopt;
  const std::string& program = split.words.front();
  if (program.empty() || program.find('=') != std::string::npos || IsShellName(program)) {
    return std::nullopt;
  }
  return std::move(split.words);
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
