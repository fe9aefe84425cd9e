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

// Shell: inside single quotes, each single quote written as '\''.
// Batch: inside double quotes; a double quote is doubled (the quoting goes
// off and at once on again, so nothing of the name stays outside it) and a
// percent sign is doubled, since batch files expand %NAME% inside quotes.
std::string QuoteValue(std::string_view value, QuoteStyle style);

}  // namespace geos
