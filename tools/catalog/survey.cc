#include "tools/catalog/survey.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "archive/lynx.h"
#include "archive/pc64.h"
#include "cvt/geos_class.h"
#include "cvt/petscii_name.h"
#include "cvt/signature.h"
#include "disk/cmd.h"
#include "disk/directory.h"
#include "disk/free_blocks.h"
#include "disk/g64.h"
#include "disk/geometry.h"
#include "disk/image.h"
#include "disk/native.h"
#include "frame/charset.h"
#include "frame/failure.h"
#include "frame/text.h"
#include "host/folders.h"
#include "input/archive_kind.h"
#include "input/input.h"
#include "input/kinds.h"
#include "input/open_converted.h"
#include "input/open_image.h"
#include "tools/catalog/html_text.h"
#include "tools/catalog/pictures.h"
#include "tools/yank/collection.h"
#include "tools/yank/geos_name.h"

namespace geos::catalog {
namespace {

std::string Numbered(char letter, std::size_t n, int digits) {
  std::string number = std::to_string(n);
  if (number.size() < static_cast<std::size_t>(digits))
    number.insert(0, digits - number.size(), '0');
  return std::string(1, letter) + number;
}

std::string JoinShown(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The disk's kind as a collector names it.
std::string ImageKind(const DiskImage& image) {
  if (!image.GcrKind().empty()) return image.GcrKind();
  switch (image.Format().kind) {
    case DiskKind::k1571:
      return "D71";
    case DiskKind::k1581:
      return "D81";
    default:
      return "D64";
  }
}

// More subdirectories than a native partition of 255 tracks could hold
// headers for are a damaged one's loops.
constexpr std::size_t kMostSubdirectories = 4096;

// The text of a Fatal, without its "FATAL: " and the usage line.
std::string FatalText(const ToolExit& exit) {
  std::string text = exit.lines;
  if (text.rfind("FATAL: ", 0) == 0) text.erase(0, 7);
  if (std::size_t nl = text.find('\n'); nl != std::string::npos) text.erase(nl);
  return text;
}

bool HoldsConverted(std::span<const uint8_t> data) {
  return HasCvtSignature(data.first(std::min(data.size(), std::size_t{kCvtBlock})));
}

// A text field of the info block, cut at its first zero byte.
std::string InfoField(const InfoBlock& info, int offset, int length) {
  std::string text;
  for (int i = 0; i < length && info[offset + i] != 0; ++i)
    text += static_cast<char>(info[offset + i]);
  return text;
}

}  // namespace

Conversion ConversionOfClass(const std::string& geosClass, uint8_t geosType) {
  if (geosType == kGeosTypeFont) return Conversion::kFont;
  const ClassName cls = SplitClassName(geosClass);
  const GeosClass* known = FindGeosClass(cls.name);
  if (known == nullptr) return Conversion::kNone;
  if (known->text.Holds(cls.version)) return Conversion::kDocument;
  if (!known->pictures.Holds(cls.version)) return Conversion::kNone;
  switch (known->kind) {
    case GeosKind::kPainting:
      return Conversion::kPainting;
    case GeosKind::kPhotoScrap:
      return Conversion::kScrap;
    case GeosKind::kPhotoAlbum:
      return Conversion::kAlbum;
    default:
      return Conversion::kNone;
  }
}

std::string DescriptionOf(const InfoBlock& info) {
  std::string text = InfoField(info, info::kInfoText, info::kInfoTextLength);
  std::string shown;
  std::string line;
  for (char c : text) {
    if (c == '\r') {
      shown += GeosStringToText(line) + "\n";
      line.clear();
    } else {
      line += c;
    }
  }
  return shown + GeosStringToText(line);
}

Survey::Survey(std::string root, std::vector<std::string> skipped, Progress& progress)
    : root_(std::move(root)), skipped_(std::move(skipped)), progress_(progress) {}

bool Survey::AddSource(const std::string& source) {
  if (IsFolder(source)) {
    WalkFolder(source, source);
    return true;
  }
  if (!FileExists(source)) return false;
  TakeHostFile(source, source, true);
  return true;
}

void Survey::AddBytes(const std::string& name, std::vector<uint8_t> bytes) {
  Input input = TellInputBytes(name, std::move(bytes), kCollectionKinds);
  TakeInput(input, name, ".");
}

void Survey::WalkFolder(const std::string& folder, const std::string& shown) {
  for (const std::string& skip : skipped_) {
    if (SameEntry(folder, skip)) return;
  }
  std::optional<FolderEntries> entries = ListFolder(folder);
  if (!entries) return;
  for (const std::string& name : entries->files) {
    TakeHostFile(JoinShown(folder, name), JoinShown(shown, name), false);
  }
  for (const std::string& name : entries->folders) {
    WalkFolder(JoinShown(folder, name), JoinShown(shown, name));
  }
}

void Survey::TakeHostFile(const std::string& name, const std::string& shown, bool named) {
  Input input = OpenInput(name, kCollectionKinds);
  if (!input.found) return;
  const std::size_t slash = shown.rfind('/');
  const std::string folderShown = slash == std::string::npos ? "." : shown.substr(0, slash);
  // A file in a folder that is none of the kinds is no part of the
  // collection; one named on its own is, with the image's own word on it.
  if (input.kind == nullptr && !named) {
    if (!ReadableLayoutForSize(input.size)) return;
  }
  TakeInput(input, shown, folderShown);
}

void Survey::TakeInput(Input& input, const std::string& shown, const std::string& folderShown) {
  progress_.Found(filesFound_, shown);
  if (!input.fault.empty()) {
    std::size_t v = NewVolume(shown, "file");
    volumes_[v].faults.push_back(input.fault);
    return;
  }
  if (input.Is(kConvertedInput) || input.Is(kPc64Input)) {
    std::vector<uint8_t> bytes = ConvertedBytesOf(input);
    std::size_t v = LooseVolume(folderShown);
    if (input.Is(kPc64Input)) {
      std::optional<Pc64File> file = ReadPc64(input.bytes);
      if (file && !HoldsConverted(file->data)) {
        TakePlain(v, PlainEntry(file->name, Pc64CbmType(input.name), file->data.size()));
        return;
      }
    }
    DirEntry entry{};
    if (bytes.size() >= entry.size()) std::copy_n(bytes.begin(), entry.size(), entry.begin());
    TakeConverted(v, entry, bytes);
    return;
  }
  if (input.Is(kArchiveInput)) {
    TakeArchive(input, shown);
    return;
  }
  if (input.Is(kLynxInput)) {
    TakeLynx(input.bytes, shown);
    return;
  }
  if (std::optional<CmdTable> table = CmdTableOf(input)) {
    TakeCmdImage(input, *table, shown);
    return;
  }
  std::string fault;
  std::optional<DiskImage> image = OpenDiskImageOf(input, fault);
  if (!image) {
    std::size_t v = NewVolume(shown, "file");
    volumes_[v].faults.push_back(fault);
    return;
  }
  TakeImage(*image, shown, ImageKind(*image));
}

void Survey::TakeCmdImage(Input& input, const CmdTable& table, const std::string& shown) {
  const std::string container(table.layout.name);
  if (!table.fault.empty()) {
    volumes_[NewVolume(shown, container)].faults.push_back(table.fault);
    return;
  }
  // A DNP file is one native partition, the image itself.
  const bool dnp = table.layout.kind == CmdKind::kDnp;
  for (const CmdPartition& partition : table.partitions) {
    const std::string path = dnp ? shown : shown + "/" + std::to_string(partition.number);
    const std::string kind = dnp ? container : container + " " + PartitionTypeName(partition.type);
    std::string fault = partition.fault;
    std::optional<DiskImage> image;
    if (fault.empty()) {
      // The partition takes the bytes it reads in place; the image's bytes
      // are copied for it, one partition at a time.
      image = OpenCmdPartition(input.name, input.bytes, table, partition, true, fault);
    }
    if (!image) {
      volumes_[NewVolume(path, kind)].faults.push_back(fault);
      continue;
    }
    TakeImage(*image, path, kind);
  }
}

std::size_t Survey::NewVolume(const std::string& path, const std::string& kind) {
  Volume volume;
  volume.path = path;
  volume.kind = kind;
  volume.folder = Numbered('d', volumes_.size() + 1, 4);
  volume.page = volume.folder + ".html";
  volumes_.push_back(std::move(volume));
  MakeFolder(Absolute(volumes_.back().folder));
  return volumes_.size() - 1;
}

std::size_t Survey::LooseVolume(const std::string& folderShown) {
  const std::string path = folderShown + "/";
  for (std::size_t v = volumes_.size(); v-- > 0;) {
    if (volumes_[v].kind == "folder" && volumes_[v].path == path) return v;
  }
  return NewVolume(path, "folder");
}

void Survey::TakeImage(const DiskImage& image, const std::string& shown, const std::string& kind) {
  std::optional<DiskHeader> header;
  std::string fault;
  try {
    header = ReadDiskHeader(image);
  } catch (const ToolExit& exit) {
    fault = FatalText(exit);
  }
  if (!header) {
    const std::size_t v = NewVolume(shown, kind);
    volumes_[v].disk = true;
    volumes_[v].faults.push_back(fault);
    return;
  }
  std::set<std::pair<uint8_t, uint8_t>> walked;
  TakeDirectory(image, *header, shown, kind, walked);
}

void Survey::TakeDirectory(const DiskImage& image, const DiskHeader& header,
                           const std::string& shown, const std::string& kind,
                           std::set<std::pair<uint8_t, uint8_t>>& walked) {
  const std::size_t v = NewVolume(shown, kind);
  Volume& volume = volumes_[v];
  volume.disk = true;
  volume.geos = header.isGeos;
  // GEOS writes its disk's name in its own ASCII; a plain disk's is PETSCII.
  auto field = [&header](std::string_view text) {
    std::string cut(text);
    while (!cut.empty() && static_cast<uint8_t>(cut.back()) == dir::kNameFill) cut.pop_back();
    return header.isGeos ? GeosStringToText(cut) : PetsciiToText(cut);
  };
  volume.diskName = field(header.name);
  volume.diskId = field(header.id);
  const NameCharset names = NameCharsetOf(header.isGeos);
  // A native partition's subdirectories, each a volume of its own after
  // this one: its name and the block of its header.
  std::vector<std::pair<std::string, DirEntry>> subdirectories;
  try {
    volumes_[v].blocksFree = DiskBlocksFree(image);
    DirectoryWalk walk = StartDirectory(image, header);
    DirEntry entry;
    int16_t page;
    while (walk.NextDirEntry(entry, page)) {
      if (entry[dir::kCbmType] == 0) continue;
      GeosName name = DecodeGeosName(entry, names);
      CatalogFile file;
      file.fields = ListingFieldsOf(entry, name, &image);
      ++filesFound_;
      progress_.Found(filesFound_, shown);
      if (IsSubdirectory(image, entry)) {
        subdirectories.emplace_back(name.text, entry);
        volumes_[v].files.push_back(std::move(file));
        continue;
      }
      const std::string reason = extractor_.PlainReason(image, entry);
      if (!reason.empty()) {
        if (reason != "plain") file.faults.push_back(reason);
        volumes_[v].files.push_back(std::move(file));
        continue;
      }
      std::vector<std::string> faults;
      std::vector<uint8_t> bytes = extractor_.ConvertEntry(image, entry, faults);
      file.faults = faults;
      volumes_[v].files.push_back(std::move(file));
      FileOfConverted(v, volumes_[v].files.back(), name.hostBase, bytes, faults.empty());
    }
  } catch (const ToolExit& exit) {
    // A directory that cannot be walked: what was listed stays, with why
    // the rest is not there.
    volumes_[v].faults.push_back(FatalText(exit));
  }
  for (const auto& [name, entry] : subdirectories) {
    const auto at = std::make_pair(entry[dir::kFirstTrack], entry[dir::kFirstSector]);
    // A header block met again is a loop of directories, not a new one.
    if (!walked.insert(at).second || walked.size() > kMostSubdirectories) continue;
    std::string fault;
    std::optional<DiskHeader> inner = ReadDirectoryHeader(image, at.first, at.second, fault);
    const std::string path = shown + "/" + SoundUtf8(Cp437ToUtf8(name));
    if (!inner) {
      volumes_[v].faults.push_back(name + ": " + fault);
      continue;
    }
    TakeDirectory(image, *inner, path, kind, walked);
  }
}

void Survey::TakeConverted(std::size_t v, const DirEntry& shownEntry,
                           std::span<const uint8_t> bytes) {
  GeosName name = DecodeGeosName(shownEntry, NameCharsetOf(true));
  CatalogFile file;
  file.fields = ConvertedListingFields(shownEntry, name, bytes);
  ++filesFound_;
  progress_.Found(filesFound_, volumes_[v].path);
  const bool sound = HoldsConverted(bytes) && bytes.size() >= 2 * kCvtBlock;
  if (!sound) file.faults.push_back(std::string(kNoSignatureMessage));
  volumes_[v].files.push_back(std::move(file));
  if (bytes.size() >= 2 * kCvtBlock) {
    FileOfConverted(v, volumes_[v].files.back(), name.hostBase, bytes, sound);
  }
}

void Survey::TakePlain(std::size_t v, const DirEntry& entry) {
  GeosName name = DecodeGeosName(entry, NameCharsetOf(false));
  CatalogFile file;
  file.fields = ListingFieldsOf(entry, name, nullptr);
  ++filesFound_;
  progress_.Found(filesFound_, volumes_[v].path);
  volumes_[v].files.push_back(std::move(file));
}

void Survey::FileOfConverted(std::size_t v, CatalogFile& file, const std::string& hostBase,
                             std::span<const uint8_t> bytes, bool sound) {
  Volume& volume = volumes_[v];
  const std::size_t number = volume.files.size();
  file.base = volume.folder + "/" + Numbered('f', number, 3);
  // Each file's converted file in a folder of its own, under the name YANK
  // gives it, so that two files of one name stay apart.
  MakeFolder(Absolute(file.base));
  file.download = file.base + "/" + hostBase + ".CVT";
  if (!WriteWholeFile(Absolute(file.download), bytes)) {
    file.faults.push_back("unable to create file " + ShownName(hostBase + ".CVT"));
    file.download.clear();
  }
  InfoBlock info{};
  std::copy_n(bytes.begin() + kCvtBlock, info.size(), info.begin());
  file.description = DescriptionOf(info);
  // A font keeps its id and sizes where other files name their author.
  if (bytes[dir::kGeosType] != kGeosTypeFont) {
    file.author = GeosStringToText(InfoField(info, info::kAuthor, info::kTextFieldLength));
  }
  file.application = GeosStringToText(InfoField(info, info::kGenerator, info::kTextFieldLength));
  std::string fault;
  std::vector<uint8_t> icon = IconPng(info, fault);
  if (!icon.empty()) {
    file.icon = file.base + ".icon.png";
    file.hasIcon = WriteWholeFile(Absolute(file.icon), icon);
    if (!file.hasIcon) file.icon.clear();
  }
  file.page = file.base + ".html";
  if (sound)
    file.conversion =
        ConversionOfClass(GeosStringToText(InfoBlockClass(info)), bytes[dir::kGeosType]);
  if (!file.download.empty()) {
    file.item = items_.size();
    items_.push_back({v, number - 1, Absolute(file.download)});
  } else {
    file.page.clear();
  }
}

void Survey::TakeArchive(Input& input, const std::string& shown) {
  std::size_t v = NewVolume(shown, "archive");
  ArchiveMember member;
  std::string fault;
  while (input.members->Next(member, fault)) {
    if (member.regular) {
      const std::string memberShown = shown + "/" + member.name;
      if (!member.fault.empty()) {
        volumes_[v].faults.push_back(ShownName(member.name) + ": " + member.fault);
      } else {
        Input inner = TellInputBytes(member.name, std::move(member.data), kMemberKinds);
        if (!inner.fault.empty()) {
          volumes_[v].faults.push_back(ShownName(member.name) + ": " + inner.fault);
        } else if (inner.Is(kConvertedInput) || inner.Is(kPc64Input)) {
          std::vector<uint8_t> bytes = ConvertedBytesOf(inner);
          DirEntry entry{};
          if (bytes.size() >= entry.size()) std::copy_n(bytes.begin(), entry.size(), entry.begin());
          if (HoldsConverted(bytes)) TakeConverted(v, entry, bytes);
        } else if (inner.Is(kLynxInput)) {
          TakeLynx(inner.bytes, memberShown);
        } else if (inner.Is(kGcrImageInput) || inner.Is(kDiskImageInput) ||
                   ReadableLayoutForSize(inner.size)) {
          std::string imageFault;
          const bool gcr = inner.Is(kGcrImageInput);
          std::optional<DiskImage> image =
              gcr ? DiskImage::FromGcr(member.name, DecodeGcrImage(inner.bytes), true, imageFault)
                  : DiskImage::FromBytes(member.name, std::move(inner.bytes), true, imageFault);
          if (image) {
            TakeImage(*image, memberShown, ImageKind(*image));
          } else {
            volumes_[v].faults.push_back(ShownName(member.name) + ": " + imageFault);
          }
        }
      }
    }
    if (!fault.empty()) break;
  }
  if (!fault.empty()) volumes_[v].faults.push_back(fault);
}

void Survey::TakeLynx(std::span<const uint8_t> bytes, const std::string& shown) {
  std::size_t v = NewVolume(shown, "Lynx");
  LynxDirectory lynx = ReadLynx(bytes);
  for (const LynxEntry& e : lynx.entries) {
    DirEntry entry = PlainEntry(e.name, e.cbmType & 0x07, e.size);
    if (!e.fault.empty()) {
      TakePlain(v, entry);
      volumes_[v].files.back().faults.push_back(e.fault);
      continue;
    }
    std::span<const uint8_t> data = bytes.subspan(e.offset, e.size);
    if (HoldsConverted(data)) {
      TakeConverted(v, entry, data);
    } else {
      TakePlain(v, entry);
    }
  }
  if (!lynx.fault.empty()) volumes_[v].faults.push_back(lynx.fault);
}

}  // namespace geos::catalog
