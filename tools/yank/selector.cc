#include "tools/yank/selector.h"

namespace geos {

std::string CutSelector(std::string_view typed) {
  std::string s(typed);
  std::size_t star = s.find('*');
  if (star != std::string::npos) s.resize(star + 1);
  if (s.size() > kMaxSelector) s.resize(kMaxSelector);
  return s.empty() ? "*" : s;
}

bool SelectorMatches(std::string_view name, std::string_view selector) {
  for (std::size_t i = 0; i < selector.size(); ++i) {
    if (selector[i] == '*') return true;
    if (i >= name.size()) return false;
    if (selector[i] != '?' && selector[i] != name[i]) return false;
  }
  // Reached only without a star; "Paints" against "Paint" fails here.
  return name.size() == selector.size();
}

bool SelectorMatchesName(const GeosName& name, std::string_view selector) {
  return SelectorMatches(name.text, selector) || SelectorMatches(name.geosText, selector);
}

}  // namespace geos
