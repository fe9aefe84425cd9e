#include "cvt/signature.h"

#include <algorithm>
#include <string_view>

#include "frame/text.h"

namespace geos {

bool HasCvtSignature(std::span<const uint8_t> block0) {
  // subspan needs the whole field inside block0, so shorter input, empty included, is turned away
  // first.
  if (block0.size() < std::size_t{cvt::kSignatureOffset + cvt::kSignatureLength}) return false;
  std::span<const uint8_t> field = block0.subspan(cvt::kSignatureOffset, cvt::kSignatureLength);
  auto is = [field](std::string_view signature) {
    return std::equal(field.begin(), field.end(), signature.begin(), signature.end(),
                      [](uint8_t b, char c) { return b == static_cast<uint8_t>(c); });
  };
  return is(cvt::kPrgSignature) || is(cvt::kSeqSignature);
}

std::string InfoBlockClass(const InfoBlock& info) {
  return CutAtChar(BytesToString(std::span(info).subspan(info::kClass, info::kTextFieldLength)),
                   '\0');
}

ClassName SplitClassName(const std::string& s) {
  ClassName out{s, 0};
  // A version tail: a blank, "V", a digit, ".", a digit, as in "Paint Image V1.1".
  int length = static_cast<int>(s.size());
  // The tail takes five characters: in "x V9.9" (length 6) the blank is character 2. Anything
  // shorter gives a <= 0 and comes back whole.
  int a = length - 4;  // 1-based position of the blank
  if (a <= 0) return out;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto t = [&](int i) { return s[i - 1]; };  // the i-th character, counting from 1
  if (t(a) == ' ' && t(a + 1) == 'V' && digit(t(a + 2)) && t(a + 3) == '.' && digit(t(length))) {
    out.version = 10 * (t(a + 2) - '0') + (t(length) - '0');
    // The name may end up empty, as for " V1.0".
    std::string name = s.substr(0, s.size() - 5);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    out.name = name;
  }
  return out;
}

}  // namespace geos
