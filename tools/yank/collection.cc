#include "tools/yank/collection.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "archive/gzip.h"
#include "archive/lynx.h"
#include "archive/members.h"
#include "archive/pc64.h"
#include "cvt/signature.h"
#include "disk/geometry.h"
#include "disk/image.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "tools/yank/listing.h"
#include "tools/yank/selector.h"

namespace geos {
namespace {

// Enough of a file's start to tell a PC64 file or a Lynx directory.
constexpr std::size_t kLook = 4096;
constexpr uint8_t kClosedFile = 0x80;
constexpr const char* kTooLarge = "file too large [more than 16 MiB]";

std::string Quoted(const std::string& name) { return "\"" + ShownName(name) + "\""; }

// The directory entry of a file that has only a Commodore name, a type and
// its data, the size in blocks as a disk would count them.
DirEntry PlainEntry(std::span<const uint8_t> name, uint8_t cbmType, std::size_t size) {
  DirEntry entry{};
  entry[dir::kCbmType] = static_cast<uint8_t>(kClosedFile | cbmType);
  const std::size_t blocks = std::min<std::size_t>((size + kCvtBlock - 1) / kCvtBlock, 0xFFFF);
  entry[dir::kSizeBlocks] = static_cast<uint8_t>(blocks & 0xFF);
  entry[dir::kSizeBlocks + 1] = static_cast<uint8_t>(blocks >> 8);
  std::fill_n(entry.begin() + dir::kName, dir::kNameLength, dir::kNameFill);
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), dir::kNameLength),
              entry.begin() + dir::kName);
  return entry;
}

// Takes one file if the selector picks its name; true when it did.
bool TakeFile(YankRun& run, const DirEntry& entry, std::span<const uint8_t> data, bool converted) {
  GeosName name = DecodeGeosName(entry);
  if (!SelectorMatches(name.text, run.cl.selector)) return false;
  if (run.cl.listOnly) {
    ListEntry(entry, name, nullptr);
  } else {
    run.extractor.ExtractData(entry, name, data, converted);
  }
  return true;
}

// The entry's line and its error, for a file that is not written.
void Refuse(const std::string& line, const std::string& fault) {
  Message(line);
  PrintErrorLine(fault);
}

// The files of a Lynx archive; the directory's fault, if any, comes after
// the files that could be read. True when a file was selected.
bool TakeLynxFiles(YankRun& run, std::span<const uint8_t> bytes) {
  LynxDirectory dir = ReadLynx(bytes);
  bool found = false;
  for (const LynxEntry& e : dir.entries) {
    DirEntry entry = PlainEntry(e.name, e.cbmType & 0x07, e.size);
    if (!e.fault.empty()) {
      GeosName name = DecodeGeosName(entry);
      if (!SelectorMatches(name.text, run.cl.selector)) continue;
      found = true;
      Refuse("\"" + name.text + "\"", e.fault);
      continue;
    }
    found = TakeFile(run, entry, bytes.subspan(e.offset, e.size), false) || found;
  }
  if (!dir.fault.empty()) PrintErrorLine(dir.fault);
  return found;
}

bool TakePc64File(YankRun& run, std::span<const uint8_t> bytes, const std::string& fileName) {
  std::optional<Pc64File> file = ReadPc64(bytes);
  if (!file) return false;
  return TakeFile(run, PlainEntry(file->name, Pc64CbmType(fileName), file->data.size()), file->data,
                  false);
}

// One image of an archive, taken as if it were named on its own.
void TakeImage(YankRun& run, const std::string& memberName, std::vector<uint8_t> bytes) {
  std::string fault;
  std::optional<DiskImage> image = DiskImage::FromBytes(memberName, std::move(bytes), true, fault);
  if (!image) {
    PrintErrorLine(fault);
    return;
  }
  WalkAndExtract(run, *image, ShownName(memberName));
}

// One member of an archive: an image, a converted file, a Lynx archive or
// a PC64 file (each also gzipped), or something to skip. True when it gave
// a line of its own beyond being skipped.
bool TakeMember(YankRun& run, ArchiveMember& member) {
  const std::string line = "Member " + Quoted(member.name);
  if (!member.regular) {
    // Folders are how archives keep paths; links and devices are no files.
    if (!member.directory) Message(line + " skipped");
    return false;
  }
  if (!member.fault.empty()) {
    Refuse(line, member.fault);
    return true;
  }
  std::vector<uint8_t> data = std::move(member.data);
  if (IsGzip(data)) {
    Unpacked unpacked = Gunzip(data);
    if (!unpacked.fault.empty()) {
      Refuse(line, unpacked.fault);
      return true;
    }
    data = std::move(unpacked.bytes);
  }
  if (HasCvtSignature(std::span(data).first(std::min(data.size(), std::size_t{kCvtBlock})))) {
    DirEntry entry;
    std::copy_n(data.begin(), entry.size(), entry.begin());
    return TakeFile(run, entry, data, true);
  }
  if (LayoutForSize(static_cast<int64_t>(data.size()))) {
    Message(line);
    TakeImage(run, member.name, std::move(data));
    return true;
  }
  if (IsPc64(data)) return TakePc64File(run, data, member.name);
  if (IsLynx(data)) {
    Message(line);
    TakeLynxFiles(run, data);
    return true;
  }
  Message(line + " skipped");
  return false;
}

void TakeArchive(YankRun& run, ArchiveReader& reader) {
  bool found = false;
  ArchiveMember member;
  std::string fault;
  while (reader.Next(member, fault)) {
    found = TakeMember(run, member) || found;
    if (!fault.empty()) break;
  }
  if (!fault.empty()) Fatal(fault);
  if (!found) Message("no file");
}

// The whole data of a file, gzip unpacked; a fault is fatal.
std::vector<uint8_t> WholeData(std::unique_ptr<HostFile> file) {
  std::string fault;
  file = Unpack(std::move(file), fault);
  if (!fault.empty()) Fatal(fault);
  if (file->Size() > static_cast<int64_t>(kMaxUnpackedBytes)) Fatal(kTooLarge);
  std::vector<uint8_t> data(static_cast<std::size_t>(file->Size()));
  std::optional<std::size_t> got = file->ReadAt(0, data);
  data.resize(got.value_or(0));
  return data;
}

}  // namespace

bool YankCollection(YankRun& run) {
  const YankCommandLine& cl = run.cl;
  std::unique_ptr<HostFile> file = OpenPacked(cl.imageName);
  if (!file) return false;
  std::vector<uint8_t> start = StartOfData(*file, kLook);
  const std::string shown = ShownName(cl.imageName);
  if (IsPc64(start) || IsLynx(start)) {
    ClearUsageLine();
    const std::string found = file->Name();
    std::vector<uint8_t> data = WholeData(std::move(file));
    if (IsPc64(data)) {
      Message("PC64 file <" + shown + ">");
      if (!TakePc64File(run, data, found)) Message("no file");
      return true;
    }
    Message("Lynx archive <" + shown + ">");
    YankLynxBytes(run, data);
    return true;
  }
  std::string fault;
  std::unique_ptr<ArchiveReader> reader = ArchiveReader::Open(std::move(file), fault);
  if (!reader && fault.empty()) return false;
  ClearUsageLine();
  if (!reader) Fatal(fault);
  Message("Archive <" + shown + ">");
  TakeArchive(run, *reader);
  return true;
}

void YankArchiveBytes(YankRun& run, std::span<const uint8_t> bytes) {
  std::string fault;
  std::unique_ptr<ArchiveReader> reader =
      ArchiveReader::Open(HostFile::InMemoryView("INPUT", bytes), fault);
  if (!reader) {
    if (!fault.empty()) Fatal(fault);
    return;
  }
  TakeArchive(run, *reader);
}

void YankLynxBytes(YankRun& run, std::span<const uint8_t> bytes) {
  LynxDirectory dir = ReadLynx(bytes);
  // Nothing readable at all: the archive is refused as a whole.
  if (dir.entries.empty() && !dir.fault.empty()) Fatal(dir.fault);
  if (!TakeLynxFiles(run, bytes)) Message("no file");
}

}  // namespace geos
