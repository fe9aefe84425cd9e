#include "tools/yank/collection.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "archive/lynx.h"
#include "archive/pc64.h"
#include "cvt/signature.h"
#include "disk/g64.h"
#include "disk/geometry.h"
#include "disk/image.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "input/archive_kind.h"
#include "tools/yank/listing.h"
#include "tools/yank/selector.h"

namespace geos {
namespace {

constexpr uint8_t kClosedFile = 0x80;

std::string Quoted(const std::string& name) { return "\"" + ShownName(name) + "\""; }

bool HoldsConverted(std::span<const uint8_t> data) {
  return HasCvtSignature(data.first(std::min(data.size(), std::size_t{kCvtBlock})));
}

// Takes one file if the selector picks its name; true when it did. A
// converted file is a GEOS file, whatever holds it, and its name is read
// as on a GEOS disk; the name of a plain file of a Lynx archive or a PC64
// file is a C64 name, PETSCII as on a plain disk.
bool TakeFile(YankRun& run, const DirEntry& entry, std::span<const uint8_t> data, bool converted) {
  const bool geos = converted || (!run.cl.options.plainOnly && HoldsConverted(data));
  GeosName name = DecodeGeosName(entry, NameCharsetOf(geos));
  if (!SelectorMatchesName(name, run.cl.selector)) return false;
  if (run.cl.listOnly) {
    if (geos) {
      ListConverted(entry, name, data);
    } else {
      ListEntry(entry, name, nullptr);
    }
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
      // Its data cannot be read: a plain file as far as anyone can tell.
      GeosName name = DecodeGeosName(entry, NameCharsetOf(false));
      if (!SelectorMatchesName(name, run.cl.selector)) continue;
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
// A G64 or G71 member is decoded first.
void TakeImage(YankRun& run, const std::string& memberName, std::vector<uint8_t> bytes, bool gcr) {
  std::string fault;
  std::optional<DiskImage> image =
      gcr ? DiskImage::FromGcr(memberName, DecodeGcrImage(bytes), true, fault)
          : DiskImage::FromBytes(memberName, std::move(bytes), true, fault);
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
  Input input = TellInputBytes(member.name, std::move(member.data), kMemberKinds);
  if (!input.fault.empty()) {
    Refuse(line, input.fault);
    return true;
  }
  if (input.Is(kConvertedInput)) {
    DirEntry entry;
    std::copy_n(input.bytes.begin(), entry.size(), entry.begin());
    return TakeFile(run, entry, input.bytes, true);
  }
  if (input.Is(kPc64Input)) return TakePc64File(run, input.bytes, member.name);
  if (input.Is(kLynxInput)) {
    Message(line);
    TakeLynxFiles(run, input.bytes);
    return true;
  }
  // A CMD image: its partition as the command line chooses it.
  if (input.Is(kCmdImageInput)) {
    Message(line);
    std::string fault;
    std::optional<DiskImage> image = OpenDiskImageOf(input, fault, run.cl.partition);
    if (image) {
      WalkAndExtract(run, *image, ShownName(member.name));
    } else {
      PrintErrorLine(fault);
    }
    return true;
  }
  // An image, or one of an image's size whose header is damaged: the
  // image's own checks say so.
  if (input.Is(kGcrImageInput) || input.Is(kDiskImageInput) || ReadableLayoutForSize(input.size)) {
    Message(line);
    TakeImage(run, member.name, std::move(input.bytes), input.Is(kGcrImageInput));
    return true;
  }
  Message(line + " skipped");
  return false;
}

void TakeArchive(YankRun& run, InputMembers& members) {
  bool found = false;
  ArchiveMember member;
  std::string fault;
  while (members.Next(member, fault)) {
    found = TakeMember(run, member) || found;
    if (!fault.empty()) break;
  }
  if (!fault.empty()) Fatal(fault);
  if (!found) Message("no file");
}

}  // namespace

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

bool YankCollection(YankRun& run, Input& input) {
  const bool pc64 = input.Is(kPc64Input), lynx = input.Is(kLynxInput);
  if (!pc64 && !lynx && !input.Is(kArchiveInput)) return false;
  ClearUsageLine();
  if (!input.fault.empty()) Fatal(input.fault);
  const std::string shown = ShownName(run.cl.imageName);
  if (pc64) {
    Message("PC64 file <" + shown + ">");
    if (!TakePc64File(run, input.bytes, input.name)) Message("no file");
  } else if (lynx) {
    Message("Lynx archive <" + shown + ">");
    YankLynxBytes(run, input.bytes);
  } else {
    Message("Archive <" + shown + ">");
    TakeArchive(run, *input.members);
  }
  return true;
}

void YankArchiveBytes(YankRun& run, std::span<const uint8_t> bytes) {
  Input input =
      TellInputBytes("INPUT", std::vector<uint8_t>(bytes.begin(), bytes.end()), kCollectionKinds);
  if (!input.Is(kArchiveInput)) return;
  if (!input.fault.empty()) Fatal(input.fault);
  TakeArchive(run, *input.members);
}

void YankLynxBytes(YankRun& run, std::span<const uint8_t> bytes) {
  LynxDirectory dir = ReadLynx(bytes);
  // Nothing readable at all: the archive is refused as a whole.
  if (dir.entries.empty() && !dir.fault.empty()) Fatal(dir.fault);
  if (!TakeLynxFiles(run, bytes)) Message("no file");
}

}  // namespace geos
