#include "tools/yank/native_tree.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "disk/native.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tools/yank/listing.h"

namespace geos {
namespace {

NameCharset NamesOf(const DiskHeader& header) { return NameCharsetOf(header.isGeos); }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The entry of the directory that has that name: exactly, else the first
// that has it ignoring case.
std::optional<DirEntry> FindEntry(const DiskImage& image, const DiskHeader& header,
                                  const std::string& wanted) {
  DirectoryWalk walk = StartDirectory(image, header);
  std::optional<DirEntry> folded;
  DirEntry entry;
  int16_t page;
  while (walk.NextDirEntry(entry, page)) {
    if (entry[dir::kCbmType] == 0) continue;
    const std::string text = DecodeGeosName(entry, NamesOf(header)).text;
    if (text == wanted) return entry;
    if (!folded && SameIgnoringCase(text, wanted)) folded = entry;
  }
  return folded;
}

// A subdirectory of a GEOS directory holds GEOS files, also when its own
// header lacks the GEOS mark (the drive makes it without); its border
// block, if any, is its own header's.
DiskHeader InheritingGeos(DiskHeader header, const DiskHeader& parent) {
  if (parent.isGeos) header.isGeos = true;
  return header;
}

void ListTree(const DiskImage& image, const DiskHeader& parent, const DirEntry& entry, int depth,
              std::vector<int32_t>& ancestors) {
  const uint8_t track = entry[dir::kFirstTrack], sector = entry[dir::kFirstSector];
  const int32_t block = image.BlockNumber(track, sector);
  const std::string at = FormatDecimal(track, 0) + " " + FormatDecimal(sector, 0);
  if (std::find(ancestors.begin(), ancestors.end(), block) != ancestors.end()) {
    PrintErrorLine("directory loop at " + at);
    return;
  }
  if (depth > kMaxDirectoryDepth) {
    PrintErrorLine("directories nested too deep at " + at);
    return;
  }
  std::string fault;
  std::optional<DiskHeader> header = ReadDirectoryHeader(image, track, sector, fault);
  if (!header) {
    PrintErrorLine(fault);
    return;
  }
  header = InheritingGeos(*header, parent);
  ancestors.push_back(block);
  DirectoryWalk walk = StartDirectory(image, *header);
  DirEntry inner;
  int16_t page;
  while (walk.NextDirEntry(inner, page)) {
    if (inner[dir::kCbmType] == 0) continue;
    ListEntry(inner, DecodeGeosName(inner, NamesOf(*header)), &image, depth);
    if (IsSubdirectory(image, inner)) ListTree(image, *header, inner, depth + 1, ancestors);
  }
  ancestors.pop_back();
}

}  // namespace

DiskHeader FindDirectory(const DiskImage& image, const DiskHeader& root,
                         const std::vector<std::string>& path) {
  if (path.empty()) return root;
  if (image.Format().kind != DiskKind::kNative)
    Fatal("no directories on a " + std::string(image.Format().drive) +
          " disk [only native partitions have them]");
  DiskHeader header = root;
  for (const std::string& name : path) {
    std::optional<DirEntry> entry = FindEntry(image, header, name);
    if (!entry) Fatal("no directory " + name);
    if (!IsSubdirectory(image, *entry)) Fatal(name + " is no directory");
    std::string fault;
    std::optional<DiskHeader> inner =
        ReadDirectoryHeader(image, (*entry)[dir::kFirstTrack], (*entry)[dir::kFirstSector], fault);
    if (!inner) Fatal(fault);
    header = InheritingGeos(*inner, header);
  }
  return header;
}

void ListSubdirectoryTree(const DiskImage& image, const DiskHeader& parent, const DirEntry& entry,
                          int depth) {
  std::vector<int32_t> ancestors;
  ListTree(image, parent, entry, depth, ancestors);
}

}  // namespace geos
