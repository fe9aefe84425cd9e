// The batch file DISPATCH writes instead of running the commands: one
// section per converted file, in which ERRORLEVEL tests do what the
// dispatcher does at run time (go on with the entry while each command
// succeeds, else jump to the next matching entry). Lines end in CR LF.
#pragma once

#include <cstdint>
#include <string>

namespace geos {

// Creates (or replaces) the file; fatal "unable to create file " + name.
// Unless verbose, the first line turns the echo off. BatchLabel := 1.
void CreateBatch(const std::string& name, bool verbose);

// One file's section, from its first command on (the others come from
// NextCommand); its labels carry the current BatchLabel, which then grows.
// A name holding a line break cannot be quoted on one batch line (the
// interpreter would run the rest of the name as a command of its own): such
// a file gets the message "name cannot go into a batch file [line break]"
// and no section.
void WriteBatchSection(std::string command, const std::string& fileName);

void CloseBatch();

uint32_t BatchLabel();

}  // namespace geos
