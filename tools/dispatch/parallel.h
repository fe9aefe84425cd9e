// DISPATCH /J: the count its option gives, and the commands of a
// configuration that cannot run side by side because they need the screen
// or the terminal. Running the files in parallel and keeping their reports
// in order is host/workers.h's.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/dispatch/config.h"

namespace geos {

// The largest count /J takes; more files at once than that is no faster.
inline constexpr std::size_t kMaxJobs = 1024;

// Reads /J from the option groups of args: nothing when absent; 0 for /J
// alone (as many as there are processors); else the decimal count written
// right after the J (/J8, /VJ12). Digits anywhere else, a count of 0 and
// one above kMaxJobs: Fatal "unknown option " and the argument. The last
// /J counts. "--" ends the options.
std::optional<std::size_t> JobCountOption(std::span<const std::string> args);

// The first command of the entries that shows the screen or asks on the
// terminal, or empty when there is none: a program named yank or imgview,
// or grafout without an option group holding Q (its screen), anywhere in a
// command. Only these programs of the suite talk to the user.
std::string ConsoleCommand(const std::vector<ConfigEntry>& entries);

}  // namespace geos
