// DISPATCH /J: the count its option gives, and the commands of a
// configuration that cannot run side by side because they need the screen
// or the terminal. Running the files in parallel and keeping their reports
// in order is host/workers.h's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dispatch/config.h"

namespace geos {

// The largest count /J takes; more files at once than that is no faster.
inline constexpr std::size_t kMaxJobs = 1024;

// The count of /J from the digits written right after the J (/J8, /VJ12):
// 0 for none (as many as there are processors); nothing for a count of 0
// or one above kMaxJobs, which DISPATCH refuses as an unknown option.
std::optional<std::size_t> JobCount(std::string_view digits);

// The first command of the entries that shows the screen or asks on the
// terminal, or empty when there is none: a program named yank or imgview,
// or grafout without an option group holding Q (its screen), anywhere in a
// command, inside quotes too (sh -c 'yank X'). Only these programs of the
// suite talk to the user.
std::string ConsoleCommand(const std::vector<ConfigEntry>& entries);

}  // namespace geos
