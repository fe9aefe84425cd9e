// YANK's questions before it writes a file: under /I whether to take the
// entry, and for a file that exists already whether to overwrite it, all
// of them, skip it or take a new name. Keys and prompts go through
// host/terminal.h; the entry's line and the file itself are the extractor's.
#pragma once

#include <optional>
#include <string>

namespace geos {

// "(Y,n)?" after the entry's line, which is repeated first when prompts go
// apart from the report; Y or Enter take the entry, N or the end of input
// skip it. The prompt's line is ended either way.
bool AskTakeEntry(const std::string& entryLine);

// The name to create, and whether what exists under it may be replaced.
struct OverwriteAnswer {
  std::string target;
  bool replace = false;  // the answer Y or A, or overwriteAll; else the name was free
  bool operator==(const OverwriteAnswer&) const = default;
};

// While a file of exactly the target's name exists and overwriteAll is off:
// "Overwrite (y/n/a/r)?". Y and A (which sets overwriteAll) give the target,
// R asks for a new name, used as typed with the extension added when it has
// none, and asks again when that exists too (an empty line: about the same
// name); N or the end of input give nothing.
std::optional<OverwriteAnswer> AskOverwrite(std::string target, const std::string& extension,
                                            bool& overwriteAll);

}  // namespace geos
