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
void WriteBatchSection(std::string command, const std::string& fileName);

void CloseBatch();

uint32_t BatchLabel();

}  // namespace geos
