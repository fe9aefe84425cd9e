// The host files STASH reads: a file whole, gzip data unpacked, and the
// parts of a host name it looks at. Turning them into disk files is
// stasher.h's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace geos {

inline constexpr std::string_view kGzipExtension = ".GZ";

std::string Upper(std::string_view s);
// The extension of the name part (after the last "/"), upper-cased, with
// its dot; empty when there is none.
std::string ExtensionOf(std::string_view name);
bool EndsInGz(std::string_view name);

// The whole file, or nothing when it cannot be opened.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& name);
// The data of a file read whole: gzip data unpacked, with fault set when
// it is faulty.
std::vector<uint8_t> UnpackedData(std::vector<uint8_t> bytes, std::string& fault);

}  // namespace geos
