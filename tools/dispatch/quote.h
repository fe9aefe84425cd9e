// Quoting of the values that the % escapes put into a command, so that a
// file name found on disk is always one word of the command and never
// changes what the command does: for the shell (/bin/sh) when DISPATCH runs
// the command itself, for the command interpreter of a batch file when it
// writes one.
#pragma once

#include <string>
#include <string_view>

namespace geos {

enum class QuoteStyle { kShell, kBatch };

// True when value holds only characters no interpreter gives a meaning:
// letters, digits and ._/+- (the empty value too). Such values go in as
// they are.
bool IsPlainValue(std::string_view value);

// A value taken from a found file name, made safe as an argument before it
// is quoted: one that begins with "-" gets "./" in front, so that no program
// takes it for options; a whole file name (wholeName) without an extension
// gets a final ".", which every tool of the suite reads as the name without
// it, so that a converter adds no default extension and opens no other file.
std::string NameArgument(std::string_view value, bool wholeName);

// Shell: inside single quotes, each single quote written as '\''.
// Batch: inside double quotes; a double quote is doubled (the quoting goes
// off and at once on again, so nothing of the name stays outside it) and a
// percent sign is doubled, since batch files expand %NAME% inside quotes.
std::string QuoteValue(std::string_view value, QuoteStyle style);

}  // namespace geos
