#include "tools/dispatch/quote.h"

namespace geos {
namespace {

bool IsPlainChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '/' || c == '+' || c == '-';
}

}  // namespace

bool IsPlainValue(std::string_view value) {
  for (char c : value) {
    if (!IsPlainChar(c)) return false;
  }
  return true;
}

std::string QuoteValue(std::string_view value, QuoteStyle style) {
  if (IsPlainValue(value)) return std::string(value);
  std::string out;
  if (style == QuoteStyle::kShell) {
    out += '\'';
    for (char c : value) {
      if (c == '\'') {
        out += "'\\''";
      } else {
        out += c;
      }
    }
    out += '\'';
  } else {
    out += '"';
    for (char c : value) {
      if (c == '"' || c == '%') out += c;
      out += c;
    }
    out += '"';
  }
  return out;
}

}  // namespace geos
