// Shared by the fuzz targets: the seeds each target provides, and a way to
// run a piece of the suite so that its Fatal and internal-failure exits end
// the input instead of the process, with the output thrown away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace geos::fuzz {

// Defined by each target's seeds file: inputs built by the fixture builders.
std::vector<std::vector<uint8_t>> FuzzSeeds();

// Runs body inside the frame with standard output discarded; returns the exit code.
int RunQuietly(const std::function<void()>& body);

// A file in a private temporary directory holding the bytes (for parsers that
// open host files); the same path is reused by every call in a process.
std::string WriteInputFile(const uint8_t* data, std::size_t size, const std::string& name);

}  // namespace geos::fuzz
