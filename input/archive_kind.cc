// An archive: libarchive's formats bid for the source when it is opened,
// and its members are read one at a time from there, never held together.
#include "input/archive_kind.h"

#include "archive/members.h"
#include "host/files.h"

namespace geos {
namespace {

class Members : public InputMembers {
 public:
  // bytes: what the reader reads in place, when they are in memory (moving
  // the vector here keeps them where they are).
  explicit Members(std::unique_ptr<ArchiveReader> reader, std::vector<uint8_t> bytes = {})
      : bytes_(std::move(bytes)), reader_(std::move(reader)) {}
  bool Next(ArchiveMember& member, std::string& fault) override {
    return reader_->Next(member, fault);
  }

 private:
  std::vector<uint8_t> bytes_;
  std::unique_ptr<ArchiveReader> reader_;
};

// Takes the opened reader, or its fault; false when no format wanted it.
bool Take(std::unique_ptr<ArchiveReader> reader, const std::string& fault, Input& input,
          std::vector<uint8_t> bytes = {}) {
  if (!reader && fault.empty()) return false;
  input.kind = &kArchiveInput;
  input.fault = fault;
  if (reader) input.members = std::make_unique<Members>(std::move(reader), std::move(bytes));
  return true;
}

bool Bids(InputSource&) { return true; }

bool HandOver(InputSource& source, InputKinds, Input& input) {
  std::string fault;
  if (HostFile* file = source.File()) return Take(ArchiveReader::Open(*file, fault), fault, input);
  // Bytes in memory (within the bound already) are read in place, and
  // taken from the source only when they are an archive.
  std::unique_ptr<ArchiveReader> reader =
      ArchiveReader::Open(HostFile::InMemoryView(input.name, source.Bytes()), fault);
  if (!reader && fault.empty()) return false;
  return Take(std::move(reader), fault, input, source.TakeBytes());
}

bool Streams(std::span<const uint8_t> start) {
  std::string fault;
  return ArchiveReader::Open(HostFile::InMemoryView("", start), fault) != nullptr || !fault.empty();
}

void HandOverStream(ArchiveReader::ReadPiece read, Input& input) {
  std::string fault;
  Take(ArchiveReader::OpenStream(std::move(read), fault), fault, input);
}

}  // namespace

const InputKind kArchiveInput{.name = "archive",
                              .bids = Bids,
                              .handOver = HandOver,
                              .streams = Streams,
                              .handOverStream = HandOverStream};

}  // namespace geos
