// Host files, our stand-in for the DOS file services: open for reading with
// the case-blind fallback (DOS names ignore case), read, write, seek, size,
// truncate, close; and output files, the only way a file is made or
// written, which appear whole or not at all. A file may also be bytes in memory, so that readers
// of outside data run in tests and fuzz targets without touching the disk.
// Every failure is checked: the operations whose failure a tool reports
// return false or null, all others raise an internal failure. No OS types
// cross this header.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace geos {

class HostFile {
 public:
  // The exact name first; when it does not exist, the first entry of its
  // directory (in byte order) whose name matches ignoring letter case. Only
  // a regular file opens (a pipe, a device or a directory is refused, and
  // never waited for). A name that ends in a single "." means the name
  // without it, as on DOS ("photo." is photo), here and in every other
  // operation on names below.
  static std::unique_ptr<HostFile> OpenForReading(const std::string& name);
  // A file held in memory under a name: reads, writes, seeks and sizes work
  // on the bytes as on a host file, and MemoryBytes() gives them back.
  static std::unique_ptr<HostFile> InMemory(const std::string& name,
                                            std::vector<uint8_t> bytes = {}, bool readOnly = false);
  // Bytes that stay the caller's, read in place (a fuzz target's buffer,
  // used again for every input): read only, and they must outlive the file.
  static std::unique_ptr<HostFile> InMemoryView(const std::string& name,
                                                std::span<const uint8_t> bytes);

  ~HostFile();
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  // Reads up to bytes.size() bytes; fewer only at the end of the file.
  std::size_t Read(std::span<uint8_t> bytes);
  // Writes all bytes or raises an internal failure (a full disk included).
  void Write(std::span<const uint8_t> bytes);
  // The bytes of a text, as they are (no character set is applied).
  void Write(std::string_view text);
  bool Seek(int64_t position);  // false when the position cannot be set
  // Reads up to bytes.size() bytes at position, in one step, leaving the
  // position of Read where it was; nothing when the position cannot be set.
  std::optional<std::size_t> ReadAt(int64_t position, std::span<uint8_t> bytes);
  int64_t Position();
  int64_t Size();
  void TruncateHere();
  // Lets whoever may read the file also run it (a shell script DISPATCH wrote).
  bool MakeExecutable();
  // The time the file was last modified, in seconds since 1970 (UTC); the
  // last write must come before. In memory it is not kept.
  bool SetModifiedTime(int64_t secondsSinceEpoch);
  // When the file was last modified, in seconds since 1970 (UTC); nothing
  // in memory or when the system does not say.
  std::optional<int64_t> ModifiedTime();
  void Close();  // also done by the destructor, which cannot report

  bool ReadOnly() const { return readOnly_; }
  const std::string& Name() const { return name_; }
  const std::vector<uint8_t>& MemoryBytes() const { return memory_; }

 private:
  friend class OutputFile;
  HostFile(int fd, std::string name, bool readOnly);
  // Read and ReadAt: at position, or where the last read stopped.
  std::size_t ReadFrom(std::optional<int64_t> position, std::span<uint8_t> bytes);
  // Counts the file among the inputs, which an output may not replace.
  void RememberAsInput(uint64_t device, uint64_t inode);
  void Forget();
  int fd_;
  bool inMemory_ = false;
  std::vector<uint8_t> memory_;
  std::span<const uint8_t> view_;  // what is read: memory_, or the caller's bytes
  bool isView_ = false;
  std::span<const uint8_t> MemoryData() const {
    return isView_ ? view_ : std::span<const uint8_t>(memory_);
  }
  std::size_t memoryPosition_ = 0;
  std::string name_;
  bool readOnly_;
  bool input_ = false;   // opened for reading: protected from Create
  uint64_t device_ = 0;  // identity of the file while it is an input
  uint64_t inode_ = 0;
};

// An output file that appears whole or not at all. It is written as a
// temporary file in the directory of its target (a file without a name
// where the file system makes one, else under a hidden name), and Commit
// gives it the target's name once it is complete and closed; until then the
// target stays as it was (absent, or the old file). An output that is never
// committed (a failed write, a run that ends early) is removed again by the
// destructor, so that no half-written file is ever taken for a whole one.
class OutputFile {
 public:
  enum class Mode {
    kReplace,  // an existing target is replaced at Commit, its permissions kept
    kNew,      // the target must not exist, also not when Commit puts the file there
    // As kReplace, but a regular file of the name that already holds
    // exactly the bytes written is left in place as it is (its time too):
    // converting the same file again makes no new file. The bytes
    // must then go through Write; the temporary file is made at the first
    // byte that differs, with what was the same copied into it.
    kKeepSame,
  };
  // A target that exists and is no regular file (a device, a pipe) is
  // written directly. Null (errno set) when the temporary file cannot be
  // made and, under kReplace, when the target is a directory, a file that
  // may not be written or a file this process has open for reading (under
  // kNew, Commit finds whatever has the name).
  static std::unique_ptr<OutputFile> Create(const std::string& target, Mode mode = Mode::kReplace);
  // An output held in memory (tests, fuzz targets): File().MemoryBytes()
  // gives what was written; Commit only closes it.
  static std::unique_ptr<OutputFile> InMemory(const std::string& name);
  // Test seam: while set, Create makes every output in memory, as InMemory
  // does, so that a whole tool runs in a fuzz target without a file system;
  // names are then never taken.
  static void KeepOutputsInMemory(bool keep);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  HostFile& File();  // named like the target (under kKeepSame: no comparing from now on)
  // Writes all bytes or raises an internal failure, as HostFile::Write.
  void Write(std::span<const uint8_t> bytes);
  // Under kKeepSame, before anything is written: the first bytes of the old
  // file being compared (what a caller looks at before it may be replaced);
  // nothing when there is none (a new name, a device) or it cannot be read.
  std::optional<std::size_t> ReadOld(std::span<uint8_t> bytes);
  // Closes the file and puts it in the target's place; under kNew only if
  // nothing has that name by then (in one step with putting it there, so
  // that a file another process made meanwhile is never replaced): false
  // when something has, and the output is removed. When the close or the
  // rename fails, the output is removed and an internal failure raised.
  bool Commit();

 private:
  OutputFile() = default;
  bool OpenTemporary(const std::string& target);
  bool Same(std::span<const uint8_t> bytes);  // compares them with the old file, read on
  void StopComparing();                       // makes the temporary file, holding what was the same
  void CloseFile();                           // removes the output when the close fails
  [[noreturn]] void Fault(int err);
  void Discard();
  std::unique_ptr<HostFile> file_;
  std::string temporary_;    // the hidden name, while it has one
  std::string destination_;  // the target, its symbolic links followed
  bool unnamed_ = false;     // a file without a name until Commit
  bool noReplace_ = false;   // kNew
  bool replacing_ = false;   // kReplace, and a file of the name was there
  bool direct_ = false;      // a device, a pipe or memory, written in place
  bool committed_ = false;
  // kKeepSame, while what was written matches the old file: that file
  // and size, how much of it matched, and the target's name for the
  // temporary file made when a byte differs.
  std::unique_ptr<HostFile> same_;
  int64_t sameSize_ = 0;
  std::vector<uint8_t> sameHead_;  // its first bytes, read at the start
  int64_t matched_ = 0;
  uint32_t sameMode_ = 0;
  std::string target_;
};

// An exclusive lock for a run that reads a file, changes it and renames the
// new file into its place (STASH on an image): taken before the file is
// read and held until after the rename, so that a second run waits for the
// first instead of reading what the first is about to replace. The lock is
// advisory (flock), on the file itself; a run that waited finds the name
// holding the new file the first one renamed there, and locks that one
// instead. When the name has no file, the lock is on its directory, so
// that two runs making the same new file wait for each other too.
class UpdateLock {
 public:
  // Waits for the lock. Null when neither the file nor its directory can
  // be opened to be locked (the caller's own open then says why).
  static std::unique_ptr<UpdateLock> Take(const std::string& name);
  ~UpdateLock();
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;
  // The file under the lock, found as FindFile finds it; nothing when the
  // name had no file when the lock was taken (the directory is locked).
  const std::optional<std::string>& Found() const { return found_; }

 private:
  UpdateLock() = default;
  int fd_ = -1;
  std::optional<std::string> found_;
};

// The name an existing file is found under (exact, else case-blind), or
// nothing when there is none.
std::optional<std::string> FindFile(const std::string& name);
bool FileExists(const std::string& name);  // exact or case-blind
// True when an entry of exactly this name exists: one look, no search of
// the directory (what an output's name is tested with before it is made).
bool EntryExists(const std::string& name);
// True when the file's permissions let this process write it: how a file
// opened for reading only tells that it is read-only.
bool MayBeWritten(const std::string& name);
bool RemoveFile(const std::string& name);

// Test seam: the next `count`-th call of the operation fails with errnum.
// kUnnamed: the file system makes no file without a name (an output then
// takes a hidden name). kLinkDescriptor: a file without a name may not be
// linked by its descriptor (with ENOENT: it is named through /proc).
enum class FileOp {
  kOpen,
  kCreate,
  kRead,
  kWrite,
  kSeek,
  kSize,
  kTruncate,
  kClose,
  kAccess,
  kUnnamed,
  kLinkDescriptor
};
void InjectFileFault(FileOp op, int errnum, int skip = 0);
void ClearFileFaults();
// Test seam: called while an output that replaces a file has its hidden
// name, just before the rename onto the target (where a signal must not
// leave the hidden file behind). Null: none.
void SetBeforeRenameHook(void (*hook)());

}  // namespace geos
