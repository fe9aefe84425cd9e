#include "archive/members.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "host/files.h"

namespace geos {
namespace {

constexpr std::size_t kPiece = std::size_t{64} << 10;
constexpr const char* kTooLarge = "member too large [more than 16 MiB]";
// The error number libarchive gives when no format or filter bids for the
// data (its ARCHIVE_ERRNO_FILE_FORMAT, which its public header lacks).
constexpr int kUnrecognized = EILSEQ;

// The kinds read; any other that libarchive knows is refused like random data.
constexpr int kKinds[] = {ARCHIVE_FORMAT_ZIP, ARCHIVE_FORMAT_7ZIP, ARCHIVE_FORMAT_TAR,
                          ARCHIVE_FORMAT_LHA};

std::string Reason(archive* a) {
  const char* text = archive_error_string(a);
  return text ? text : "unknown fault";
}

}  // namespace

struct ArchiveReader::State {
  std::unique_ptr<HostFile> owned;
  HostFile* file = nullptr;  // owned or the caller's; or else:
  ReadPiece stream;
  std::vector<uint8_t> piece = std::vector<uint8_t>(kPiece);
  archive* a = nullptr;
  archive_entry* pending = nullptr;  // the first member, read by Open
  bool first = true;
  ~State() {
    if (a) archive_read_free(a);
  }

  static la_ssize_t Read(archive*, void* self, const void** buffer) {
    auto* s = static_cast<State*>(self);
    *buffer = s->piece.data();
    try {
      return static_cast<la_ssize_t>(s->stream ? s->stream(s->piece) : s->file->Read(s->piece));
    } catch (...) {
      return -1;
    }
  }
  static la_int64_t Seek(archive*, void* self, la_int64_t offset, int whence) {
    auto* s = static_cast<State*>(self);
    try {
      int64_t base = whence == SEEK_CUR   ? s->file->Position()
                     : whence == SEEK_END ? s->file->Size()
                                          : 0;
      if (offset < 0 && base < -offset) return ARCHIVE_FATAL;
      if (!s->file->Seek(base + offset)) return ARCHIVE_FATAL;
      return s->file->Position();
    } catch (...) {
      return ARCHIVE_FATAL;
    }
  }
  static la_int64_t Skip(archive* a, void* self, la_int64_t request) {
    auto* s = static_cast<State*>(self);
    int64_t from = 0;
    try {
      from = s->file->Position();
    } catch (...) {
      return 0;
    }
    la_int64_t to = Seek(a, self, request, SEEK_CUR);
    return to < 0 ? 0 : to - from;
  }
};

ArchiveReader::ArchiveReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
ArchiveReader::~ArchiveReader() = default;

std::unique_ptr<ArchiveReader> ArchiveReader::Open(std::unique_ptr<HostFile> file,
                                                   std::string& fault) {
  auto state = std::make_unique<State>();
  state->owned = std::move(file);
  state->file = state->owned.get();
  return OpenState(std::move(state), fault);
}

std::unique_ptr<ArchiveReader> ArchiveReader::Open(HostFile& file, std::string& fault) {
  auto state = std::make_unique<State>();
  state->file = &file;
  if (!file.Seek(0)) {
    fault = "broken archive [seek]";
    return nullptr;
  }
  return OpenState(std::move(state), fault);
}

std::unique_ptr<ArchiveReader> ArchiveReader::OpenStream(ReadPiece read, std::string& fault) {
  auto state = std::make_unique<State>();
  state->stream = std::move(read);
  return OpenState(std::move(state), fault);
}

std::unique_ptr<ArchiveReader> ArchiveReader::OpenState(std::unique_ptr<State> state,
                                                        std::string& fault) {
  fault.clear();
  state->a = archive_read_new();
  if (!state->a) throw std::bad_alloc();
  archive* a = state->a;
  archive_read_support_format_zip(a);
  archive_read_support_format_7zip(a);
  archive_read_support_format_tar(a);
  archive_read_support_format_lha(a);
  archive_read_support_filter_bzip2(a);
  archive_read_support_filter_xz(a);
  archive_read_set_callback_data(a, state.get());
  archive_read_set_read_callback(a, State::Read);
  if (state->file) {
    archive_read_set_seek_callback(a, State::Seek);
    archive_read_set_skip_callback(a, State::Skip);
  }
  // A failed open is no archive when no format or filter wanted the data;
  // any other failure (a bzip2 or xz layer cut short, or changed so that
  // what it unpacks to is no archive) is a damaged archive, not a file of
  // another kind.
  if (archive_read_open1(a) != ARCHIVE_OK) {
    bool filtered = archive_filter_count(a) > 1;
    if (archive_errno(a) != kUnrecognized || filtered) fault = "broken archive [" + Reason(a) + "]";
    return nullptr;
  }
  int result = archive_read_next_header(a, &state->pending);
  int kind = archive_format(a) & ARCHIVE_FORMAT_BASE_MASK;
  bool known = false;
  for (int k : kKinds) known = known || kind == k;
  if (result == ARCHIVE_FATAL && known) {
    fault = "broken archive [" + Reason(a) + "]";
    return nullptr;
  }
  if (!known || (result == ARCHIVE_EOF && kind == ARCHIVE_FORMAT_TAR)) return nullptr;
  if (result == ARCHIVE_EOF) state->pending = nullptr;
  return std::unique_ptr<ArchiveReader>(new ArchiveReader(std::move(state)));
}

bool ArchiveReader::Next(ArchiveMember& member, std::string& fault) {
  fault.clear();
  member = {};
  archive* a = state_->a;
  archive_entry* entry = nullptr;
  if (state_->first) {
    state_->first = false;
    entry = state_->pending;
    if (!entry) return false;
  } else {
    int result = archive_read_next_header(a, &entry);
    if (result == ARCHIVE_EOF) return false;
    if (result == ARCHIVE_FATAL || result == ARCHIVE_RETRY) {
      fault = "broken archive [" + Reason(a) + "]";
      return false;
    }
  }
  const char* name = archive_entry_pathname(entry);
  member.name = name ? name : "";
  member.regular = archive_entry_filetype(entry) == AE_IFREG;
  member.directory = archive_entry_filetype(entry) == AE_IFDIR;
  if (!member.regular) return true;
  if (archive_entry_is_encrypted(entry)) {
    member.fault = "broken member [encrypted]";
    return true;
  }
  if (archive_entry_size_is_set(entry) &&
      archive_entry_size(entry) > static_cast<la_int64_t>(kMaxUnpackedBytes)) {
    member.fault = kTooLarge;
    return true;
  }
  std::vector<uint8_t> piece(kPiece);
  for (;;) {
    la_ssize_t got = archive_read_data(a, piece.data(), piece.size());
    if (got == 0) break;
    if (got < 0) {
      member.fault = "broken member [" + Reason(a) + "]";
      member.data.clear();
      if (got == ARCHIVE_FATAL) fault = "broken archive [" + Reason(a) + "]";
      return true;
    }
    if (member.data.size() + static_cast<std::size_t>(got) > kMaxUnpackedBytes) {
      member.fault = kTooLarge;
      member.data.clear();
      return true;
    }
    member.data.insert(member.data.end(), piece.begin(), piece.begin() + got);
  }
  return true;
}

}  // namespace geos
