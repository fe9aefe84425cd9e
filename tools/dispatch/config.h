// DISPATCH's configuration file: its name (after the program's own name),
// where it is looked for, its line syntax and the table of entries it
// fills; the command lists of the entries with their % escapes. Which entry
// a converted file gets, and running the commands, is the dispatcher's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/dispatch/quote.h"

namespace geos {

// One line of the file: GEOS type and class prefix, and what to run.
struct ConfigEntry {
  int16_t geosType = -1;  // kAnyGeosType for "*", else 0..15
  std::string className;  // prefix of the file's class, case counts; empty matches all
  std::string commands;   // separated by ";", as written after the class
  bool operator==(const ConfigEntry&) const = default;
};

inline constexpr int16_t kAnyGeosType = -1;
// The table has 30 slots; the slot the end of the file is found in cannot
// hold an entry, so a file holds 29 at most.
inline constexpr std::size_t kEntrySlots = 30;
inline constexpr std::size_t kMaxEntries = kEntrySlots - 1;

// The program's name without directory and extension; a program started as
// TURBO (the development environment) reads DISPATCH's file.
std::string ConfigurationBaseName(std::string_view programName);
std::string ConfigurationFileName(std::string_view programName);  // base name + ".CFG"

// Opens the file in the current directory, else in programDirectory (empty:
// no second place), reads its table and closes it. Every fault is fatal:
// "unable to open configuration file" and the line errors below.
std::vector<ConfigEntry> ReadConfiguration(std::string_view programName,
                                           const std::string& programDirectory);

// The line syntax, on text already read: lines end in LF or CR LF, only the
// first 255 characters of a line count; "#" starts a comment line. Faults:
// "unknown geos type at line N", "bad class definition at line N",
// "no closing quotes at line N", "entry array overflow". The entries in
// the order of their lines.
std::vector<ConfigEntry> ParseConfiguration(std::string_view text);

// Removes the next command from list and returns it expanded for fileName;
// empty when list holds no further command, or when the next piece between
// two ";" holds only blanks (which ends the entry's commands).
std::string TakeCommand(std::string& list, std::string_view fileName,
                        QuoteStyle style = QuoteStyle::kShell);

// Replaces the % escapes: %% "%", %. ";", %B name, %E extension (with its
// dot), %F the whole file name, %N name and extension, %P directory (with
// its separator). Letters are case-blind; any other "%x" stays as written.
// The file-name values are made safe arguments (NameArgument: "./-x",
// "photo.") and quoted for the interpreter of style.
std::string ExpandCommand(std::string_view command, std::string_view fileName,
                          QuoteStyle style = QuoteStyle::kShell);

}  // namespace geos
