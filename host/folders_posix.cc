#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "host/folders.h"

namespace geos {
namespace {

std::string Joined(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The folder a path lies in ("." for a bare name) and its last part.
std::pair<std::string, std::string> SplitPath(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

std::optional<FolderEntries> ListFolder(const std::string& path) {
  DIR* d = ::opendir(path.empty() ? "." : path.c_str());
  if (d == nullptr) return std::nullopt;
  FolderEntries entries;
  while (dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string full = Joined(path, name);
    struct stat own;
    if (::lstat(full.c_str(), &own) != 0) continue;
    if (S_ISDIR(own.st_mode)) {
      entries.folders.push_back(name);
      continue;
    }
    struct stat target;
    if (::stat(full.c_str(), &target) == 0 && S_ISREG(target.st_mode))
      entries.files.push_back(name);
  }
  ::closedir(d);
  std::sort(entries.files.begin(), entries.files.end());
  std::sort(entries.folders.begin(), entries.folders.end());
  return entries;
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameEntry(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::optional<std::string> MakeTemporaryFolder(const std::string& target) {
  auto [folder, name] = SplitPath(target);
  std::string pattern = Joined(folder, "." + name + ".XXXXXX");
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  return pattern;
}

bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

bool RemoveTree(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0;
  bool whole = true;
  if (DIR* d = ::opendir(path.c_str())) {
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    for (const std::string& name : names) whole = RemoveTree(Joined(path, name)) && whole;
  }
  return ::rmdir(path.c_str()) == 0 && whole;
}

bool PutFolderInPlace(const std::string& ready, const std::string& target) {
  if (::renameat2(AT_FDCWD, ready.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EEXIST) return false;
  // The old folder takes the temporary name in the same step; removing it
  // then is tidying up, which the new catalogue no longer depends on.
  if (::renameat2(AT_FDCWD, ready.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
    RemoveTree(ready);
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that cannot exchange: the old folder steps aside first.
  const std::string aside = ready + ".old";
  if (::rename(target.c_str(), aside.c_str()) != 0) return false;
  if (::rename(ready.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::rename(aside.c_str(), target.c_str());
    errno = err;
    return false;
  }
  RemoveTree(aside);
  return true;
}

}  // namespace geos
