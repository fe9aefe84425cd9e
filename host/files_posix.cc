#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "frame/failure.h"
#include "frame/text.h"
#include "host/files.h"

namespace geos {
namespace {

struct Fault {
  int errnum;
  int skip;
};
std::map<FileOp, Fault> faults;

// The files open for reading, by device and inode, with how often each is
// open. Never destroyed: files held in static objects close after it.
// Files are opened and closed on worker threads too (PROSIN reads its
// pictures there): the lock guards the table.
std::map<std::pair<uint64_t, uint64_t>, int>& inputs =
    *new std::map<std::pair<uint64_t, uint64_t>, int>;
std::mutex& inputsLock = *new std::mutex;

bool IsOpenInput(const struct stat& st) {
  std::lock_guard lock(inputsLock);
  return inputs.count({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}) != 0;
}

// True when an injected fault hits this call (errno is then set).
bool Injected(FileOp op) {
  auto it = faults.find(op);
  if (it == faults.end()) return false;
  if (it->second.skip > 0) {
    --it->second.skip;
    return false;
  }
  errno = it->second.errnum;
  faults.erase(it);
  return true;
}

[[noreturn]] void Fail(int number) {
  RaiseInternal(number, kUnitFiles, static_cast<uint16_t>(errno));
}

// A write to the file, or the close that ends it, failed (errno says why).
[[noreturn]] void FailWrite(const std::string& name) { RaiseWriteFailure(name, errno, kUnitFiles); }

bool Exists(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0;
}

// open(2) with the fault seam, tried again when a signal interrupts it.
int OpenFd(const std::string& name, int flags, mode_t mode = 0) {
  if (Injected(flags & O_CREAT ? FileOp::kCreate : FileOp::kOpen)) return -1;
  int fd;
  do {
    fd = ::open(name.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// An input is a regular file (its symbolic links followed). It is opened
// without waiting, as a pipe nobody writes or a terminal would make the
// open itself wait, and refused when it is anything else; st is its status.
int OpenInputFd(const std::string& name, struct stat& st) {
  int fd = OpenFd(name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) return -1;
  // Reads wait again for their bytes (F_SETFL changes only that flag here).
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, O_RDONLY) != 0) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    return -1;
  }
  return fd;
}

// DOS reads "photo." as the file photo: a name that ends in a single "."
// means the name without it ("x.." and "dir/." stay as they are).
std::string WithoutFinalDot(const std::string& name) {
  std::size_t n = name.size();
  if (n >= 2 && name[n - 1] == '.' && name[n - 2] != '.' && name[n - 2] != '/') {
    return name.substr(0, n - 1);
  }
  return name;
}

}  // namespace

std::optional<std::string> FindFile(const std::string& typed) {
  const std::string name = WithoutFinalDot(typed);
  if (Exists(name)) return name;
  std::size_t slash = name.rfind('/');
  std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (base.empty()) return std::nullopt;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    if (EqualIgnoringCase(entry, base) && (!best || entry < *best)) best = entry;
  }
  ::closedir(d);
  if (!best) return std::nullopt;
  return slash == std::string::npos ? *best : dir + *best;
}

bool FileExists(const std::string& name) { return FindFile(name).has_value(); }

bool EntryExists(const std::string& name) {
  struct stat st;
  return ::lstat(WithoutFinalDot(name).c_str(), &st) == 0;
}

bool MayBeWritten(const std::string& name) {
  if (Injected(FileOp::kAccess)) return false;
  return ::access(WithoutFinalDot(name).c_str(), W_OK) == 0;
}

bool RemoveFile(const std::string& name) { return ::unlink(name.c_str()) == 0; }

HostFile::HostFile(int fd, std::string name, bool readOnly)
    : fd_(fd), name_(std::move(name)), readOnly_(readOnly) {}

void HostFile::RememberAsInput(uint64_t device, uint64_t inode) {
  input_ = true;
  device_ = device;
  inode_ = inode;
  std::lock_guard lock(inputsLock);
  ++inputs[{device_, inode_}];
}

void HostFile::Forget() {
  if (!input_) return;
  input_ = false;
  std::lock_guard lock(inputsLock);
  auto it = inputs.find({device_, inode_});
  if (it != inputs.end() && --it->second == 0) inputs.erase(it);
}

HostFile::~HostFile() {
  Forget();
  if (fd_ >= 0) ::close(fd_);
}

std::unique_ptr<HostFile> HostFile::OpenForReading(const std::string& name) {
  // The exact name is tried first; only when it is missing is the
  // directory searched for the name in another letter case.
  std::string found = WithoutFinalDot(name);
  struct stat st {};
  int fd = OpenInputFd(found, st);
  if (fd < 0 && errno == ENOENT) {
    std::optional<std::string> other = FindFile(name);
    if (!other) return nullptr;
    found = *other;
    fd = OpenInputFd(found, st);
  }
  if (fd < 0) return nullptr;
  std::unique_ptr<HostFile> file(new HostFile(fd, found, true));
  file->RememberAsInput(static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino));
  return file;
}

std::unique_ptr<HostFile> HostFile::InMemory(const std::string& name, std::vector<uint8_t> bytes,
                                             bool readOnly) {
  std::unique_ptr<HostFile> file(new HostFile(-1, name, readOnly));
  file->inMemory_ = true;
  file->memory_ = std::move(bytes);
  return file;
}

std::unique_ptr<HostFile> HostFile::InMemoryView(const std::string& name,
                                                 std::span<const uint8_t> bytes) {
  std::unique_ptr<HostFile> file(new HostFile(-1, name, true));
  file->inMemory_ = true;
  file->isView_ = true;
  file->view_ = bytes;
  return file;
}

std::size_t HostFile::ReadFrom(std::optional<int64_t> position, std::span<uint8_t> bytes) {
  if (inMemory_) {
    if (Injected(FileOp::kRead)) Fail(kReadFault);
    std::span<const uint8_t> data = MemoryData();
    std::size_t start = position ? static_cast<std::size_t>(*position) : memoryPosition_;
    std::size_t from = std::min(start, data.size());
    std::size_t got = std::min(bytes.size(), data.size() - from);
    std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(from), got, bytes.begin());
    return got;
  }
  if (fd_ < 0) RaiseInternal(kFileNotOpen, kUnitFiles, 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (Injected(FileOp::kRead)) Fail(kReadFault);
    ssize_t n = position ? ::pread(fd_, bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(*position) + static_cast<off_t>(done))
                         : ::read(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(kReadFault);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void HostFile::Write(std::string_view text) {
  Write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::size_t HostFile::Read(std::span<uint8_t> bytes) {
  std::size_t got = ReadFrom(std::nullopt, bytes);
  if (inMemory_) memoryPosition_ += got;
  return got;
}

void HostFile::Write(std::span<const uint8_t> bytes) {
  if (inMemory_) {
    if (readOnly_) RaiseInternal(kFileNotOpen, kUnitFiles, 0);
    if (Injected(FileOp::kWrite)) FailWrite(name_);
    if (memory_.size() < memoryPosition_ + bytes.size())
      memory_.resize(memoryPosition_ + bytes.size());
    std::copy(bytes.begin(), bytes.end(),
              memory_.begin() + static_cast<std::ptrdiff_t>(memoryPosition_));
    memoryPosition_ += bytes.size();
    return;
  }
  if (fd_ < 0) RaiseInternal(kFileNotOpen, kUnitFiles, 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (Injected(FileOp::kWrite)) FailWrite(name_);
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      FailWrite(name_);
    }
    done += static_cast<std::size_t>(n);
  }
}

bool HostFile::Seek(int64_t position) {
  if (inMemory_ && position >= 0 && !Injected(FileOp::kSeek)) {
    memoryPosition_ = static_cast<std::size_t>(position);
    return true;
  }
  if (fd_ < 0 || position < 0 || Injected(FileOp::kSeek)) return false;
  return ::lseek(fd_, static_cast<off_t>(position), SEEK_SET) == position;
}

std::optional<std::size_t> HostFile::ReadAt(int64_t position, std::span<uint8_t> bytes) {
  if (position < 0 || Injected(FileOp::kSeek)) return std::nullopt;
  return ReadFrom(position, bytes);
}

int64_t HostFile::Position() {
  if (inMemory_) return static_cast<int64_t>(memoryPosition_);
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0) Fail(kReadFault);
  return at;
}

int64_t HostFile::Size() {
  if (inMemory_) {
    if (Injected(FileOp::kSize)) Fail(kReadFault);
    return static_cast<int64_t>(MemoryData().size());
  }
  struct stat st;
  if (fd_ < 0 || Injected(FileOp::kSize) || ::fstat(fd_, &st) != 0) Fail(kReadFault);
  return st.st_size;
}

void HostFile::TruncateHere() {
  if (Injected(FileOp::kTruncate)) FailWrite(name_);
  if (inMemory_) {
    if (isView_) {
      errno = EROFS;  // the caller's bytes, read only
      FailWrite(name_);
    }
    memory_.resize(std::min(memoryPosition_, memory_.size()));
    return;
  }
  off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < 0 || ::ftruncate(fd_, at) != 0) FailWrite(name_);
}

bool HostFile::MakeExecutable() {
  if (inMemory_) return true;
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
  mode_t readers = st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
  return ::fchmod(fd_, (st.st_mode & 07777) | (readers >> 2)) == 0;
}

bool HostFile::SetModifiedTime(int64_t secondsSinceEpoch) {
  if (inMemory_) return true;
  if (fd_ < 0) return false;
  const timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(secondsSinceEpoch), 0}};
  return ::futimens(fd_, times) == 0;
}

std::optional<int64_t> HostFile::ModifiedTime() {
  struct stat st;
  if (inMemory_ || fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
  return static_cast<int64_t>(st.st_mtime);
}

void HostFile::Close() {
  Forget();
  if (inMemory_) {
    if (Injected(FileOp::kClose)) FailWrite(name_);
    return;
  }
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (Injected(FileOp::kClose) || ::close(fd) != 0) FailWrite(name_);
}

// ---- output files -------------------------------------------------------
// An output is a temporary file in its target's directory: where the file
// system makes them, a file without any name (O_TMPFILE), which nothing can
// see and which vanishes with its descriptor, given the target's name by a
// link when it is complete; elsewhere a hidden name, renamed. A new file is
// put in place without replacing anything (the link, or a rename that does
// not replace), in one step with the test whether the name is free.

namespace {

// Where the bytes of an output go in the end: the target, or the file a
// symbolic link of that name leads to (writing through a link, as a plain
// create would).
std::string DestinationOf(const std::string& target) {
  struct stat st;
  if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
  char resolved[PATH_MAX];
  if (::realpath(target.c_str(), resolved) == nullptr)
    return target;  // a dangling link is replaced
  return resolved;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// True when this process may make files in the directory; a directory
// found so is not asked again (a document's pictures all go beside it).
bool DirectoryTakesFiles(const std::string& directory) {
  static std::string known;
  if (!known.empty() && directory == known) return true;
  if (::access(directory.c_str(), W_OK | X_OK) != 0) return false;
  known = directory;
  return true;
}

constexpr int64_t kSameHead = 4096;  // what is read of an old file at once

// A hidden name beside the destination, unique to this process, so that a
// wildcard of the user's never names it.
std::string HiddenNameBeside(const std::string& destination) {
  static unsigned serial = 0;
  static const pid_t pid = ::getpid();
  std::size_t slash = destination.rfind('/');
  std::string dir = slash == std::string::npos ? "" : destination.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? destination : destination.substr(slash + 1);
  constexpr std::size_t kKeptBase = 200;  // room for the suffix within a name's 255 bytes
  if (base.size() > kKeptBase) base.resize(kKeptBase);
  return dir + "." + base + "." + std::to_string(pid) + "-" + std::to_string(serial++) + ".tmp";
}

constexpr int kNameAttempts = 100;

int CreateHidden(const std::string& destination, std::string& temporary) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = HiddenNameBeside(destination);
    int fd;
    do {
      fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// A file without a name gets one from its descriptor, which kernels since
// 6.10 allow to the process that made it, and older ones to privileged
// processes only; elsewhere through the process's view of its descriptors,
// which needs /proc, and costs a look-up there (a millisecond for YANK's
// 144 files of a full disk, in a process that is new to /proc).
std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool CanNameUnnamedFiles() {
  static const bool can = ::access("/proc/self/fd", X_OK) == 0;
  return can;
}

// A file without a name in the destination's directory, or -1 when the
// file system makes none.
int CreateUnnamed(const std::string& destination) {
  if (Injected(FileOp::kUnnamed) || !CanNameUnnamedFiles()) return -1;
  int fd;
  do {
    fd = ::open(DirectoryOf(destination).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Gives the unnamed file a name: the destination when nothing has it
// (false, errno EEXIST, when something has), else a hidden name of its own.
bool LinkUnnamed(int fd, const std::string& name) {
  if (Injected(FileOp::kLinkDescriptor)) {
    if (errno != ENOENT) return false;
  } else if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
    return true;
  } else if (errno != ENOENT) {
    return false;  // EEXIST: the name is taken
  }
  // ENOENT: not allowed to this process.
  return ::linkat(AT_FDCWD, DescriptorPath(fd).c_str(), AT_FDCWD, name.c_str(),
                  AT_SYMLINK_FOLLOW) == 0;
}

bool LinkUnnamedHidden(int fd, const std::string& destination, std::string& temporary) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = HiddenNameBeside(destination);
    if (LinkUnnamed(fd, temporary)) return true;
    if (errno != EEXIST) break;
  }
  temporary.clear();
  return false;
}

// A named temporary file onto the destination without replacing what is
// there. A file system that cannot rename so gets a new link to the file
// instead, which fails the same way when the name is taken.
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

void (*beforeRename)() = nullptr;

// The signals that end a run from outside (Ctrl-C, a hang-up, kill), held
// back while an output has a hidden name of its own that only the rename
// takes away again: one that arrives meanwhile ends the run just after the
// rename, and no hidden file is ever left behind by it.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, sig);
    held_ = ::pthread_sigmask(SIG_BLOCK, &stops, &before_) == 0;
  }
  ~StopSignalsHeld() {
    if (held_) ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t before_;
  bool held_ = false;
};

}  // namespace

void SetBeforeRenameHook(void (*hook)()) { beforeRename = hook; }

bool OutputFile::OpenTemporary(const std::string& target) {
  int fd = CreateUnnamed(destination_);
  unnamed_ = fd >= 0;
  if (fd < 0) fd = CreateHidden(destination_, temporary_);
  if (fd < 0) return false;
  file_.reset(new HostFile(fd, target, false));
  return true;
}

namespace {
bool outputsInMemory = false;
}  // namespace

void OutputFile::KeepOutputsInMemory(bool keep) { outputsInMemory = keep; }

std::unique_ptr<OutputFile> OutputFile::Create(const std::string& target, Mode mode) {
  if (Injected(FileOp::kCreate)) return nullptr;
  if (outputsInMemory) return InMemory(target);
  std::unique_ptr<OutputFile> out(new OutputFile);
  if (mode == Mode::kNew) {
    // Whether the name is free is decided when the file is put in place.
    out->destination_ = WithoutFinalDot(target);
    out->noReplace_ = true;
    if (!out->OpenTemporary(target)) return nullptr;
    return out;
  }
  // Nothing of that name (the usual case when a run makes its files): no
  // input, no link and no old file to look at.
  const std::string name = WithoutFinalDot(target);
  struct stat old {};
  const bool found = ::lstat(name.c_str(), &old) == 0;
  if (!found && errno == ENOENT) {
    out->destination_ = name;
    if (!out->OpenTemporary(target)) return nullptr;
    return out;
  }
  // A symbolic link is followed: the file it names is replaced. Without
  // one, what lstat found is the file itself.
  // (When lstat failed otherwise, the creation will say why.)
  bool exists = found;
  out->destination_ = name;
  if (found && S_ISLNK(old.st_mode)) {
    out->destination_ = DestinationOf(name);
    exists = ::stat(out->destination_.c_str(), &old) == 0;
  }
  if (exists && IsOpenInput(old)) {
    errno = EBUSY;
    return nullptr;
  }
  const char* destination = out->destination_.c_str();
  if (exists && S_ISDIR(old.st_mode)) {
    errno = EISDIR;
    return nullptr;
  }
  // What a create that truncates would refuse, this one refuses too.
  if (exists && ::access(destination, W_OK) != 0) return nullptr;
  if (exists && !S_ISREG(old.st_mode)) {
    // A device or a pipe is written as it is: it cannot be replaced, nor
    // left half-written on a disk.
    int fd = OpenFd(out->destination_, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return nullptr;
    out->file_.reset(new HostFile(fd, target, false));
    out->direct_ = true;
    return out;
  }
  if (exists && mode == Mode::kKeepSame && DirectoryTakesFiles(DirectoryOf(out->destination_))) {
    // Nothing is made while the bytes written are those of the old file;
    // the directory is known to take the temporary file when one differs.
    const int fd = OpenFd(out->destination_, O_RDONLY, 0);
    if (fd >= 0) {
      out->same_.reset(new HostFile(fd, target, true));
      // Its start at once: a small file (a picture) is then compared, and
      // looked at, without another read.
      out->sameHead_.resize(static_cast<std::size_t>(std::min<int64_t>(old.st_size, kSameHead)));
      out->sameHead_.resize(out->same_->ReadAt(0, out->sameHead_).value_or(0));
      out->sameSize_ = old.st_size;
      out->sameMode_ = old.st_mode & 07777;
      out->target_ = target;
      out->replacing_ = true;
      return out;
    }
  }
  if (!out->OpenTemporary(target)) return nullptr;
  if (exists) (void)::fchmod(out->file_->fd_, old.st_mode & 07777);
  out->replacing_ = exists;
  return out;
}

HostFile& OutputFile::File() {
  if (same_) StopComparing();
  return *file_;
}

bool OutputFile::Same(std::span<const uint8_t> bytes) {
  if (matched_ + static_cast<int64_t>(bytes.size()) > sameSize_) return false;
  std::size_t done = 0;
  if (matched_ < static_cast<int64_t>(sameHead_.size())) {
    done = std::min(bytes.size(), sameHead_.size() - static_cast<std::size_t>(matched_));
    if (std::memcmp(sameHead_.data() + matched_, bytes.data(), done) != 0) return false;
  }
  uint8_t held[16384];
  while (done < bytes.size()) {
    const std::size_t want = std::min(sizeof held, bytes.size() - done);
    const std::size_t got =
        same_->ReadAt(matched_ + static_cast<int64_t>(done), std::span(held, want)).value_or(0);
    if (got == 0 || std::memcmp(held, bytes.data() + done, got) != 0) return false;
    done += got;
  }
  matched_ += static_cast<int64_t>(bytes.size());
  return true;
}

void OutputFile::StopComparing() {
  const std::unique_ptr<HostFile> old = std::move(same_);
  if (!OpenTemporary(target_)) Fault(errno);
  (void)::fchmod(file_->fd_, sameMode_);
  // What matched is copied from the old file, which holds it.
  uint8_t held[16384];
  try {
    for (int64_t at = 0; at < matched_;) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<int64_t>(sizeof held, matched_ - at));
      const std::size_t got = old->ReadAt(at, std::span(held, want)).value_or(0);
      if (got == 0) Fault(EIO);  // the old file is shorter now than it was
      file_->Write(std::span<const uint8_t>(held, got));
      at += static_cast<int64_t>(got);
    }
  } catch (const InternalFailure&) {
    Discard();
    throw;
  }
}

std::optional<std::size_t> OutputFile::ReadOld(std::span<uint8_t> bytes) {
  if (!same_ || matched_ != 0) return std::nullopt;
  if (bytes.size() <= sameHead_.size() || static_cast<int64_t>(sameHead_.size()) == sameSize_) {
    const std::size_t got = std::min(bytes.size(), sameHead_.size());
    std::copy_n(sameHead_.begin(), got, bytes.begin());
    return got;
  }
  return same_->ReadAt(0, bytes);
}

void OutputFile::Write(std::span<const uint8_t> bytes) {
  if (same_) {
    if (Same(bytes)) return;
    StopComparing();
  }
  file_->Write(bytes);
}

std::unique_ptr<OutputFile> OutputFile::InMemory(const std::string& name) {
  std::unique_ptr<OutputFile> out(new OutputFile);
  out->file_ = HostFile::InMemory(name);
  out->direct_ = true;
  return out;
}

OutputFile::~OutputFile() {
  if (!committed_) Discard();
}

void OutputFile::Discard() {
  same_.reset();
  file_.reset();  // closes without a word; a file without a name is gone with it
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

void OutputFile::Fault(int err) {
  const std::string name = file_ ? file_->Name() : target_;
  Discard();
  errno = err;
  FailWrite(name);
}

void OutputFile::CloseFile() {
  try {
    file_->Close();
  } catch (const InternalFailure&) {
    Discard();
    throw;
  }
}

bool OutputFile::Commit() {
  if (committed_) return true;
  if (same_ && matched_ == sameSize_) {
    // The old file holds every byte: it stays as it is, its time too, as
    // an output that would change nothing (what a build tool reads as
    // nothing new).
    same_.reset();
    committed_ = true;
    return true;
  }
  if (same_) StopComparing();  // the new file is shorter
  if (!file_) return false;
  if (direct_) {
    CloseFile();
  } else if (unnamed_ && (noReplace_ || !replacing_) && LinkUnnamed(file_->fd_, destination_)) {
    try {
      file_->Close();
    } catch (const InternalFailure&) {
      ::unlink(destination_.c_str());  // in place, but not whole
      Discard();
      throw;
    }
  } else if (unnamed_ && noReplace_) {
    if (errno != EEXIST) Fault(errno);
    Discard();
    return false;
  } else {
    // A file replaces another by a rename, from a name of its own (also one
    // that appeared meanwhile where nothing was).
    StopSignalsHeld held;
    if (unnamed_ && !LinkUnnamedHidden(file_->fd_, destination_, temporary_)) Fault(errno);
    CloseFile();
    if (beforeRename != nullptr) beforeRename();
    int moved = noReplace_ ? RenameNoReplace(temporary_, destination_)
                           : ::rename(temporary_.c_str(), destination_.c_str());
    if (moved != 0) {
      int err = errno;
      Discard();
      if (noReplace_ && err == EEXIST) return false;
      Fault(err);
    }
    temporary_.clear();
  }
  committed_ = true;
  return true;
}

// ---- the lock of a read-modify-write run ------------------------------------

namespace {

// Waits for the exclusive lock of the descriptor (a signal that interrupts
// the wait has its handler run, and the wait goes on).
bool LockExclusive(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// True when the name still has the file of the descriptor: a run that
// held the lock before may have renamed a new file onto it.
bool NameHoldsFile(const std::string& name, int fd) {
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && ::stat(name.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

std::unique_ptr<UpdateLock> UpdateLock::Take(const std::string& name) {
  for (;;) {
    std::unique_ptr<UpdateLock> lock(new UpdateLock);
    lock->found_ = FindFile(name);
    if (lock->found_) {
      // Only a regular file is read and replaced; anything else gets the
      // caller's own message when it opens it.
      do {
        lock->fd_ = ::open(lock->found_->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      } while (lock->fd_ < 0 && errno == EINTR);
      struct stat st {};
      if (lock->fd_ < 0 || ::fstat(lock->fd_, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
      if (!LockExclusive(lock->fd_)) return nullptr;
      if (NameHoldsFile(*lock->found_, lock->fd_)) return lock;
      continue;  // replaced meanwhile: the new file is the one to lock
    }
    int fd;
    do {
      fd = ::open(DirectoryOf(WithoutFinalDot(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return nullptr;
    lock->fd_ = fd;
    if (!LockExclusive(fd)) return nullptr;
    // A run that held the lock made the file meanwhile: lock that one.
    if (!FileExists(name)) return lock;
  }
}

UpdateLock::~UpdateLock() {
  if (fd_ >= 0) ::close(fd_);
}

void InjectFileFault(FileOp op, int errnum, int skip) { faults[op] = {errnum, skip}; }
void ClearFileFaults() { faults.clear(); }

}  // namespace geos
