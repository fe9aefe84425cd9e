#include "tools/dispatch/parallel.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "frame/run.h"
#include "frame/text.h"
#include "tools/dispatch/command_words.h"

namespace geos {
namespace {

std::string_view ProgramName(std::string_view word) {
  std::size_t slash = word.rfind('/');
  return slash == std::string_view::npos ? word : word.substr(slash + 1);
}

bool HoldsQuietOption(std::span<const std::string> words) {
  return std::any_of(words.begin(), words.end(), [](const std::string& w) {
    return IsOptionArgument(w) &&
           std::any_of(w.begin() + 1, w.end(), [](char c) { return AsciiUpper(c) == 'Q'; });
  });
}

// A word that held quotes, escapes, blanks or operators may be a command of
// its own (sh -c 'yank X'): it is looked into as one. Each such look takes
// away at least one of those characters, so it ends.
bool MayHoldCommand(std::string_view word) {
  return word.find_first_of(" \t;&|()<>`$\n'\"\\") != std::string_view::npos;
}

bool NeedsConsole(std::string_view command) {
  std::vector<std::string> words = SplitCommand(command).words;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view program = ProgramName(words[i]);
    if (EqualIgnoringCase(program, "yank") || EqualIgnoringCase(program, "imgview")) return true;
    if (EqualIgnoringCase(program, "grafout") &&
        !HoldsQuietOption(std::span(words).subspan(i + 1))) {
      return true;
    }
    if (MayHoldCommand(words[i]) && NeedsConsole(words[i])) return true;
  }
  return false;
}

}  // namespace

std::optional<std::size_t> JobCount(std::string_view digits) {
  std::size_t count = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + static_cast<std::size_t>(c - '0');
    if (count > kMaxJobs) return std::nullopt;
  }
  if (!digits.empty() && count == 0) return std::nullopt;
  return count;
}

std::string ConsoleCommand(const std::vector<ConfigEntry>& entries) {
  for (const ConfigEntry& entry : entries) {
    std::string_view list = entry.commands;
    while (!list.empty()) {
      std::size_t semicolon = list.find(';');
      // Without a semicolon the length is npos, which takes the whole rest.
      std::string_view piece = list.substr(0, semicolon);
      list = semicolon == std::string_view::npos ? std::string_view() : list.substr(semicolon + 1);
      std::size_t first = piece.find_first_not_of(" \t");
      if (first == std::string_view::npos) continue;
      piece.remove_prefix(first);
      // The piece is returned without its leading blanks, as a copy that does not depend on
      // entries.
      if (NeedsConsole(piece)) return std::string(piece);
    }
  }
  return {};
}

}  // namespace geos
