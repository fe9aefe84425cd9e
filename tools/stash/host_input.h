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

bool EndsInGz(std::string_view name);

// No image is larger (a 1581 image with error bytes is 822,400 bytes), and
// no larger file fits on any disk (a 1581 holds 3,160 blocks of 254 bytes,
// 802,640, and a converted file adds its first three blocks and the spare
// bytes of its chains): such a file is not read at all.
inline constexpr int64_t kLargestInput = int64_t{1} << 20;

struct WholeFile {
  bool opened = false;
  bool tooLarge = false;  // larger than kLargestInput, not read
  std::vector<uint8_t> bytes;
};
WholeFile ReadWholeFile(const std::string& name);
// The data of a file read whole: gzip data unpacked, with fault set when
// it is faulty.
std::vector<uint8_t> UnpackedData(std::vector<uint8_t> bytes, std::string& fault);

}  // namespace geos
