#include "tools/chainout/chain_select.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "cvt/layout.h"
#include "frame/run.h"

namespace geos {

std::optional<int64_t> ParseChainNumber(const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '+') ++i;
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  // The value stops growing once it is past every chain number: a long
  // number is out of range, not "no number".
  constexpr int64_t kPastEveryChain = int64_t{INT32_MAX} + 1;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A character that is no digit gives 99, so the one test against base refuses it too: the "a"
    // of "12a" is 10, too large for base 10.
    int digit = std::isdigit(c) ? c - '0' : std::isxdigit(c) ? std::toupper(c) - 'A' + 10 : 99;
    if (digit >= base) return std::nullopt;
    value = std::min(value * base + digit, kPastEveryChain);
  }
  return value;
}

ChainSelect SelectPart(const std::string& argument) {
  char first = argument.empty()
                   ? '\0'
                   : static_cast<char>(std::toupper(static_cast<unsigned char>(argument[0])));
  switch (first) {
    case 'I':
      return {Selection::kInfo, 0};
    case 'D':
      return {Selection::kDirectory, 0};
    case 'V':
      return {Selection::kVlir, 0};
    default:
      break;
  }
  std::optional<int64_t> number = ParseChainNumber(argument);
  if (!number) Fatal("no number");
  if (*number < 0 || *number >= cvt::kChains) Fatal("number out of range");
  return {Selection::kChain, static_cast<int>(*number)};
}

}  // namespace geos
