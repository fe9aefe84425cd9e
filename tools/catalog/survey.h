// CATALOG's walk over a collection: every source named (a disk image, a
// G64 file, an archive, a Lynx archive, a converted file, a PC64 file, each
// also gzipped, or a folder searched recursively in byte order of names),
// told apart by the front door; one input open at a time. For each disk and
// each group of loose files it lists the files as YANK /L does, writes each
// GEOS file's converted file (as YANK writes it) and icon into the
// catalogue, and notes the conversions still to be made. The conversions
// themselves are conversion.h's, the pages pages.h's.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/catalog/collection_model.h"
#include "tools/catalog/progress.h"
#include "tools/yank/extractor.h"

namespace geos {
class DiskImage;
struct CmdTable;
struct DiskHeader;
struct Input;
struct ArchiveMember;
}  // namespace geos

namespace geos::catalog {

// A conversion to be made: a file of a volume, its converted file in the
// catalogue (an absolute name) and the file's place in the volumes.
struct WorkItem {
  std::size_t volume = 0;
  std::size_t file = 0;
  std::string converted;  // absolute
};

class Survey {
 public:
  // root: the catalogue being made (absolute), where the files go; skipped:
  // folders never walked into (the catalogue's own target, which a source
  // folder may hold).
  Survey(std::string root, std::vector<std::string> skipped, Progress& progress);

  // One source as named on the command line; false when nothing of that
  // name exists (the caller's message).
  bool AddSource(const std::string& source);

  // Bytes in memory under a name, told apart as a source's file is (the
  // fuzz target).
  void AddBytes(const std::string& name, std::vector<uint8_t> bytes);

  std::vector<Volume>& Volumes() { return volumes_; }
  const std::vector<WorkItem>& Items() const { return items_; }
  std::size_t FilesFound() const { return filesFound_; }

 private:
  void WalkFolder(const std::string& folder, const std::string& shown);
  // A file of the collection; quiet about files that are none of the kinds.
  void TakeHostFile(const std::string& name, const std::string& shown, bool named);
  void TakeInput(Input& input, const std::string& shown, const std::string& folderShown);
  void TakeImage(const DiskImage& image, const std::string& shown, const std::string& kind);
  // One directory as a volume, then each of its subdirectories (a native
  // partition's) as a volume of its own; walked holds the header blocks
  // already walked.
  void TakeDirectory(const DiskImage& image, const DiskHeader& header, const std::string& shown,
                     const std::string& kind, std::set<std::pair<uint8_t, uint8_t>>& walked);
  // A CMD image: each partition the suite reads as a disk of its own, at
  // most one open at a time.
  void TakeCmdImage(Input& input, const CmdTable& table, const std::string& shown);
  void TakeArchive(Input& input, const std::string& shown);
  void TakeLynx(std::span<const uint8_t> bytes, const std::string& shown);
  // A converted file held whole, into the volume at index v.
  void TakeConverted(std::size_t v, const DirEntry& shownEntry, std::span<const uint8_t> bytes);
  void TakePlain(std::size_t v, const DirEntry& entry);
  std::size_t NewVolume(const std::string& path, const std::string& kind);
  std::size_t LooseVolume(const std::string& folderShown);
  // Writes what a GEOS file's entry needs in the catalogue (its converted
  // file, its icon) and notes its conversion.
  void FileOfConverted(std::size_t v, CatalogFile& file, const std::string& hostBase,
                       std::span<const uint8_t> bytes, bool sound);
  std::string Absolute(const std::string& relative) const { return root_ + "/" + relative; }

  std::string root_;
  std::vector<std::string> skipped_;
  Progress& progress_;
  std::vector<Volume> volumes_;
  std::vector<WorkItem> items_;
  std::size_t filesFound_ = 0;
  Extractor extractor_{ExtractOptions{}};
};

// What the suite converts a file of this class into.
Conversion ConversionOfClass(const std::string& geosClass, uint8_t geosType);

// The description of an info block as host text, its lines ended by "\n".
std::string DescriptionOf(const InfoBlock& info);

}  // namespace geos::catalog
