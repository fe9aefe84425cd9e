#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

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

// The folder a stop signal removes. The handler runs between any two
// instructions of the run, so it only reads these and makes system calls:
// no allocation, no stdio, no readdir (getdents64 reads the entries, a
// system call).
constexpr std::array<int, 4> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
char watchedPath[4096];
volatile sig_atomic_t watched = 0;
pid_t watcher = 0;  // the process that made the folder
struct sigaction before[kStopSignals.size()];
bool caught[kStopSignals.size()] = {};

// Deep enough for any tree a run builds; deeper entries stay.
constexpr int kMostDepth = 32;

// Removes what the open folder holds. Removing entries while reading them
// may make the reading skip some: it reads again from the start until a
// reading removes nothing.
void RemoveEntriesAt(int fd, int depth) {
  alignas(8) char buffer[2048];
  bool removed = true;
  while (removed) {
    removed = false;
    if (::lseek(fd, 0, SEEK_SET) != 0) return;
    ssize_t n;
    while ((n = ::getdents64(fd, buffer, sizeof buffer)) > 0) {
      for (ssize_t at = 0; at < n;) {
        const struct dirent64* e = reinterpret_cast<const struct dirent64*>(buffer + at);
        at += e->d_reclen;
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
          struct stat st;
          folder = ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder) {
          if (depth >= kMostDepth) continue;
          int sub = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
          if (sub < 0) continue;
          RemoveEntriesAt(sub, depth + 1);
          ::close(sub);
        }
        if (::unlinkat(fd, name, folder ? AT_REMOVEDIR : 0) == 0) removed = true;
      }
    }
  }
}

void RemoveWatchedOnStop(int sig) {
  const int savedErrno = errno;
  if (watched && ::getpid() == watcher) {
    watched = 0;
    int fd = ::open(watchedPath, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      RemoveEntriesAt(fd, 0);
      ::close(fd);
      ::rmdir(watchedPath);
    }
  }
  // Then the run ends as it would have: by what was there before (the
  // default, or a handler that puts the terminal back), once this returns
  // and the signal is no longer held.
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    if (kStopSignals[i] == sig && caught[i]) ::sigaction(sig, &before[i], nullptr);
  }
  ::raise(sig);
  errno = savedErrno;
}

// The stop signals held back while the set of them is changed, or while a
// folder is put in place: one that arrives meanwhile comes after.
class StopsHeld {
 public:
  StopsHeld() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : kStopSignals) sigaddset(&stops, sig);
    held_ = ::pthread_sigmask(SIG_BLOCK, &stops, &before_) == 0;
  }
  ~StopsHeld() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  StopsHeld(const StopsHeld&) = delete;
  StopsHeld& operator=(const StopsHeld&) = delete;

 private:
  sigset_t before_;
  bool held_ = false;
};

void Unwatch() {
  watched = 0;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    if (caught[i]) ::sigaction(kStopSignals[i], &before[i], nullptr);
    caught[i] = false;
  }
}

}  // namespace

bool RemoveOnStopSignal(const std::string& path) {
  StopsHeld held;
  Unwatch();
  if (path.empty() || path.size() >= sizeof watchedPath) return false;
  std::memcpy(watchedPath, path.c_str(), path.size() + 1);
  watcher = ::getpid();
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    struct sigaction old {};
    ::sigaction(kStopSignals[i], nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // as the parent asked
    struct sigaction action {};
    action.sa_handler = RemoveWatchedOnStop;
    sigemptyset(&action.sa_mask);
    for (int sig : kStopSignals) sigaddset(&action.sa_mask, sig);
    before[i] = old;
    caught[i] = ::sigaction(kStopSignals[i], &action, nullptr) == 0;
  }
  watched = 1;
  return true;
}

void KeepOnStopSignal() {
  StopsHeld held;
  Unwatch();
}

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

std::optional<std::string> MakeTemporaryFolder(const std::string& target, bool removeOnStop) {
  auto [folder, name] = SplitPath(target);
  std::string pattern = Joined(folder, "." + name + ".XXXXXX");
  StopsHeld held;  // no moment when it exists unwatched
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  if (removeOnStop) RemoveOnStopSignal(pattern);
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

namespace {

bool RenameFolderInPlace(const std::string& ready, const std::string& target) {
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

}  // namespace

bool PutFolderInPlace(const std::string& ready, const std::string& target) {
  // Between the renames the old folder may have a name of ours, and once
  // the new one is in place it is no longer ours to remove.
  StopsHeld held;
  if (!RenameFolderInPlace(ready, target)) return false;
  if (watched && ready == watchedPath) Unwatch();
  return true;
}

}  // namespace geos
