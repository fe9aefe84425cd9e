// How DISPATCH starts one command: a command that is only words, each of
// plain characters or in the single quotes that quote.h puts around file
// names, is split the way the shell would split it and the program is
// started directly; anything else the shell interprets (/bin/sh -c). The
// child process itself is process.h's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/process.h"

namespace geos {

// The words of a command as the shell splits it: at blanks (space, tab) and
// at its operators (; & | ( ) < > ` $ and the line break), quotes ('...',
// "...") and backslashes taken away, an empty quoted word kept. Plain when
// the shell has nothing else to do for them (PlainCommandWords); the
// words of any other command serve only to look at.
struct CommandSplit {
  std::vector<std::string> words;
  bool plain = true;
};
CommandSplit SplitCommand(std::string_view command);

// The argument vector the shell would make of command, when the shell has
// nothing else to do for it: words separated by blanks (space, tab), each
// made of the characters A-Za-z0-9._/+-,:@%= and of '...' (any characters
// but a line break) and \' (a quote, as in '\''), the first word no name
// of a shell builtin or reserved word and without "=" (an assignment).
// Empty for every other command: pipes, lists, redirections, expansions,
// patterns, comments, other escapes, an open quote.
std::optional<std::vector<std::string>> PlainCommandWords(std::string_view command);

// Runs command and waits for it: directly when it is plain, else through
// the command interpreter. A plain command whose program cannot be
// executed runs through the interpreter after all, so that a missing or
// unreadable program gives the interpreter's message and status (127,
// 126) exactly as before.
CommandOutcome RunCommand(const std::string& command);

}  // namespace geos
