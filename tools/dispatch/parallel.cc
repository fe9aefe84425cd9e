#include "tools/dispatch/parallel.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "frame/run.h"

namespace geos {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The count after the J at group[at], or 0 when no digit follows; next is
// where the group goes on.
std::size_t CountAfterJ(const std::string& group, std::size_t at, std::size_t& next) {
  std::size_t count = 0;
  next = at + 1;
  for (; next < group.size() && IsDigit(group[next]); ++next) {
    count = count * 10 + static_cast<std::size_t>(group[next] - '0');
    if (count > kMaxJobs) Fatal("unknown option " + group);
  }
  if (next > at + 1 && count == 0) Fatal("unknown option " + group);
  return count;
}

// The words of a command as the shell would see its program names: split
// at blanks and at the shell's operators, quotes taken away.
std::vector<std::string> CommandWords(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  for (char c : command) {
    if (c == '\'' || c == '"' || c == '\\') continue;
    if (std::string_view(" \t;&|()<>`$").find(c) != std::string_view::npos) {
      if (!word.empty()) words.push_back(word);
      word.clear();
      continue;
    }
    word.push_back(c);
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

std::string ProgramName(const std::string& word) {
  std::string name = word.substr(word.rfind('/') == std::string::npos ? 0 : word.rfind('/') + 1);
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  return name;
}

bool HoldsQuietOption(std::span<const std::string> words) {
  return std::any_of(words.begin(), words.end(), [](const std::string& w) {
    return IsOptionArgument(w) &&
           std::any_of(w.begin() + 1, w.end(), [](char c) { return Upper(c) == 'Q'; });
  });
}

bool NeedsConsole(std::string_view command) {
  std::vector<std::string> words = CommandWords(command);
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string program = ProgramName(words[i]);
    if (program == "yank" || program == "imgview") return true;
    if (program == "grafout" && !HoldsQuietOption(std::span(words).subspan(i + 1))) return true;
  }
  return false;
}

}  // namespace

std::optional<std::size_t> JobCountOption(std::span<const std::string> args) {
  std::optional<std::size_t> jobs;
  for (const std::string& arg : args) {
    if (arg == "--") break;
    if (!IsOptionArgument(arg)) continue;
    for (std::size_t i = 1; i < arg.size();) {
      if (IsDigit(arg[i])) Fatal("unknown option " + arg);
      if (Upper(arg[i]) != 'J') {
        ++i;
        continue;
      }
      jobs = CountAfterJ(arg, i, i);
    }
  }
  return jobs;
}

std::string ConsoleCommand(const std::vector<ConfigEntry>& entries) {
  for (const ConfigEntry& entry : entries) {
    std::string_view list = entry.commands;
    while (!list.empty()) {
      std::size_t semicolon = list.find(';');
      std::string_view piece = list.substr(0, semicolon);
      list = semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
      std::size_t first = piece.find_first_not_of(" \t");
      if (first == std::string_view::npos) continue;
      piece.remove_prefix(first);
      if (NeedsConsole(piece)) return std::string(piece);
    }
  }
  return {};
}

}  // namespace geos
