// What marks a converted file and names the kind of GEOS file it holds: the
// signature in block 0 and the class in the info block, with the version
// tail of a class split off. The reader, DISPATCH and YANK all ask here;
// opening files and turning GEOS text into host text are their own.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cvt/layout.h"

namespace geos {

// True when the bytes from the start of block 0 carry one of the two
// signatures ("PRG formatted GEOS file V1.0" or the same with "SEQ");
// false also when they end before the signature does.
bool HasCvtSignature(std::span<const uint8_t> block0);
// The message for bytes without either signature; "coverted" is spelt as
// the scripts of users match it: keep the spelling.
inline constexpr std::string_view kNoSignatureMessage = "not a coverted file [magic]";

// The class of an info block in GEOS characters: its 20 bytes, cut before
// the first zero byte.
std::string InfoBlockClass(const InfoBlock& info);

struct ClassName {
  std::string name;  // in the GEOS character set
  int version = 0;   // 10 * major + minor from a " Vm.n" tail, else 0
};
// A class such as "Paint Image V1.1" split into "Paint Image" and 11; the
// blanks before the tail go with it. Without such a tail: the class and 0.
ClassName SplitClassName(const std::string& cls);

}  // namespace geos
