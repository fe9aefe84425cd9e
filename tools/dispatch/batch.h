// The batch file DISPATCH writes instead of running the commands: one
// section per converted file that does what the dispatcher does at run time
// (go on with the entry while each command succeeds, else go to the next
// matching entry). Two kinds: the DOS batch file, whose ERRORLEVEL tests and
// labels do it, with CR LF line ends; and, for a name ending in ".sh", a
// POSIX shell script, where each entry is a group of commands joined by &&
// and the entries are joined by ||, with LF line ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/dispatch/quote.h"

namespace geos {

// True for a name whose extension is ".sh" in any letter case.
bool IsShellScriptName(std::string_view name);

// Creates the file, which replaces one of its name when it is closed whole;
// fatal "unable to create file " + name.
// A batch file unless verbose turns the echo off in its first line; a shell
// script begins with "#!/bin/sh", is made executable and, when verbose, has
// the shell show each command ("set -x"). BatchLabel := 1.
void CreateBatch(const std::string& name, bool verbose);

// How the commands written into the file quote file names: for the batch
// file's interpreter, or for the shell.
QuoteStyle BatchQuoting();

// One file's section, from its first command on (the others come from
// NextCommand); unless verbose it first shows the file's name ("ECHO", or
// printf in a script). Its labels carry the current BatchLabel, which then
// grows. A name holding a line break cannot be quoted on one batch line
// (the interpreter would run the rest of the name as a command of its
// own): such a file gets the message "name cannot go into a batch file
// [line break]" and no section. The shell's single quotes hold any name.
void WriteBatchSection(std::string command, const std::string& fileName);

void CloseBatch();
// After a failure: no batch file is left, an old one of its name stays.
void DiscardBatch();

uint32_t BatchLabel();

}  // namespace geos
