#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "frame/text.h"
#include "host/dirsearch.h"

namespace geos {
namespace {

struct Parts {
  std::string_view name;
  std::string_view extension;  // without its dot
};

Parts SplitAtLastDot(std::string_view s) {
  std::size_t dot = s.rfind('.');
  if (dot == std::string_view::npos) return {s, {}};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

// Glob match of one part; on a mismatch after a "*" the star takes one more
// character and the match resumes (linear in practice, no recursion).
bool MatchPart(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starT = t;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || AsciiUpper(pattern[p]) == AsciiUpper(text[t]))) {
      ++p;
      ++t;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  // What is left of the pattern may only be stars and question marks that
  // match nothing at the end of the part.
  for (; p < pattern.size(); ++p) {
    if (pattern[p] != '*' && pattern[p] != '?') return false;
  }
  return true;
}

// The directory's own word on an entry's type spares a look at each file;
// a symbolic link, or a file system that does not say, gets the look.
bool IsRegularFile(const dirent& entry, const std::string& path) {
  if (entry.d_type == DT_REG) return true;
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool MatchesDosPattern(std::string_view pattern, std::string_view name) {
  Parts p = SplitAtLastDot(pattern);
  Parts n = SplitAtLastDot(name);
  return MatchPart(p.name, n.name) && MatchPart(p.extension, n.extension);
}

std::vector<std::string> SearchDirectory(const std::string& directory, std::string_view pattern) {
  std::vector<std::string> names;
  std::string dir = directory.empty() ? "." : directory;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  std::string prefix = dir.back() == '/' ? dir : dir + "/";
  while (dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (!MatchesDosPattern(pattern, entry)) continue;
    if (IsRegularFile(*e, prefix + e->d_name)) names.emplace_back(entry);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace geos
