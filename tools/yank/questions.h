// YANK's questions before it writes a file: under /I whether to take the
// entry, and for a file that exists already whether to overwrite it, all
// of them, skip it or take a new name. Keys and prompts go through
// host/terminal.h; the entry's line and the file itself are the writer's.
#pragma once

#include <optional>
#include <string>

namespace geos {

// "(Y,n)?" after the entry's line, which is repeated first when prompts go
// apart from the report; Y or Enter take the entry, N or the end of input
// skip it. The prompt's line is ended either way.
bool AskTakeEntry(const std::string& entryLine);

// While target exists and overwriteAll is off: "Overwrite (y/n/a/r)?". Y
// and A (which sets overwriteAll) give the target, R asks for a new name in
// the current directory (extension added) and asks again when that exists
// too, N or the end of input give nothing.
std::optional<std::string> AskOverwrite(std::string target, const std::string& extension,
                                        bool& overwriteAll);

}  // namespace geos
