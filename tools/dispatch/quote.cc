#include "tools/dispatch/quote.h"

#include "frame/text.h"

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

std::string NameArgument(std::string_view value, bool wholeName) {
  std::string out(value);
  if (out.starts_with('-')) out.insert(0, "./");
  if (wholeName && !SplitFileName(out).name.empty() && SplitFileName(out).extension.empty())
    out += '.';
  return out;
}

std::string QuoteValue(std::string_view value, QuoteStyle style) {
  // An empty value counts as plain and comes back empty, not as a pair of quotes.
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
