#include "archive/pc64.h"

#include <algorithm>
#include <cctype>

#include "archive/cbm_type.h"
#include "frame/text.h"

namespace geos {
namespace {

constexpr uint8_t kNameFill = 0xA0;

constexpr uint8_t kDefaultType = 2;

}  // namespace

bool IsPc64(std::span<const uint8_t> bytes) {
  return bytes.size() >= pc64::kHeaderSize &&
         std::equal(std::begin(pc64::kMagic), std::end(pc64::kMagic), bytes.begin());
}

std::optional<Pc64File> ReadPc64(std::span<const uint8_t> bytes) {
  if (!IsPc64(bytes)) return std::nullopt;
  Pc64File file;
  file.name.fill(kNameFill);
  auto name = bytes.subspan(pc64::kName, pc64::kNameLength);
  // Without a 0x00 all 16 bytes are copied; after an early one the fill set above remains, so "AB"
  // ends in fourteen 0xA0.
  std::copy(name.begin(), std::find(name.begin(), name.end(), 0), file.name.begin());
  file.recordSize = bytes[pc64::kRecordSize];
  // A view, not a copy: the caller's bytes must outlive the result.
  file.data = bytes.subspan(pc64::kHeaderSize);
  return file;
}

uint8_t Pc64CbmType(const std::string& fileName) {
  std::string name = fileName.substr(fileName.find_last_of('/') + 1);
  std::string upper = AsciiUpper(name);
  if (upper.size() > 3 && upper.ends_with(".GZ")) upper.resize(upper.size() - 3);
  std::size_t dot = upper.find_last_of('.');
  // An extension of a letter and two digits.
  if (dot == std::string::npos || upper.size() - dot != 4 ||
      !std::isdigit(static_cast<unsigned char>(upper[dot + 2])) ||
      !std::isdigit(static_cast<unsigned char>(upper[dot + 3]))) {
    return kDefaultType;
  }
  return CbmTypeOfLetter(upper[dot + 1]).value_or(kDefaultType);
}

}  // namespace geos
