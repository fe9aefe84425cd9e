#include "tools/yank/driver.h"

#include <algorithm>

#include "disk/native.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/terminal.h"
#include "input/archive_kind.h"
#include "input/open_image.h"
#include "tools/yank/collection.h"
#include "tools/yank/listing.h"
#include "tools/yank/native_tree.h"
#include "tools/yank/selector.h"
#include "tools/common/clean_slate.h"

namespace geos {
namespace {

const UsageScreen kUsage{
    .versionText = "YANK  Version 0.3",
    .description = "  Get files from a GEOS disk image",
    .languageMark = true,
    .usageLine = "YANK [/?] image filename [options]",
    .lines =
        {"  image       disk image", "  filename    file name selector",
         "    /1 .. /9    directory page 1 .. 9", "    /B          border directory",
         "    /I          ask for each file",
         "    /O          overwrite existed files",  // spelt as the scripts of users match it: keep the spelling
         "    /N          do not create GEOS converted files",
         "    /S          create SEQ formatted GEOS files",
         "    /W          whole C64 names as file names",
         "    /L          list the directory, write nothing",
         "    -D:n/dir    CMD partition n, its subdirectory dir"},
};

}  // namespace

void ReadPartitionChoice(std::string_view value, YankCommandLine& cl) {
  std::size_t digits = 0;
  int number = 0;
  while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') {
    // Partitions are numbered 1 to 31: a longer number is none of them.
    number = std::min(number * 10 + (value[digits] - '0'), 1000);
    ++digits;
  }
  if (digits > 0) {
    if (number == 0) Fatal("no partition 0 [the system partition holds no files]");
    if (digits < value.size() && value[digits] != '/')
      Fatal("partition number expected [-D:n or -D:n/DIR]");
    cl.partition = number;
  }
  cl.directoryPath.clear();
  std::string_view rest = value.substr(digits);
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view name = rest.substr(0, slash);
    if (!name.empty()) cl.directoryPath.emplace_back(name);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
}

YankCommandLine ReadYankCommandLine(const std::vector<std::string>& args) {
  YankCommandLine cl;
  auto option = [&cl](char letter) {
    if (letter >= '0' && letter <= '9') {
      cl.pages.pageFlags[letter - '0'] = true;
    } else if (letter == 'B') {
      cl.pages.pageFlags[0] = true;
    } else if (letter == 'I') {
      cl.options.askEach = true;
    } else if (letter == 'O') {
      cl.options.overwrite = true;
    } else if (letter == 'N') {
      cl.options.plainOnly = true;
    } else if (letter == 'S') {
      cl.options.seqLabel = true;
    } else if (letter == 'W') {
      cl.options.wholeNames = true;
    } else if (letter == 'L') {
      cl.listOnly = true;
    } else {
      return false;
    }
    return true;
  };
  auto valueOption = [&cl](char letter, std::string_view value) {
    if (letter != 'D') return false;
    ReadPartitionChoice(value, cl);
    return true;
  };
  std::vector<std::string> positional = ReadCommandLine({.usage = &kUsage,
                                                         .languageOptions = true,
                                                         .maxPositional = 2,
                                                         .option = option,
                                                         .valueOption = valueOption},
                                                        args);
  cl.imageName = DefaultExtension(positional[0], ".D64");
  cl.selector = CutSelector(positional.size() > 1 ? positional[1] : "");
  return cl;
}

void WalkAndExtract(YankRun& run, const DiskImage& image, const std::string& imageName) {
  const YankCommandLine& cl = run.cl;
  DiskHeader header = FindDirectory(image, ReadDiskHeader(image), cl.directoryPath);
  PageSelection pages = cl.pages;
  pages.allPages = AllPagesFor(header, pages);
  Message(DiskLine(header, imageName));
  const NameCharset names = NameCharsetOf(header.isGeos);
  bool found = false;
  DirectoryWalk walk = StartDirectory(image, header);
  DirEntry entry;
  int16_t page;
  while (walk.NextDirEntry(entry, page)) {
    if (entry[dir::kCbmType] == 0 || !PageSelected(pages, page)) continue;
    GeosName name = DecodeGeosName(entry, names);
    if (!SelectorMatchesName(name, cl.selector)) continue;
    const bool subdirectory = IsSubdirectory(image, entry);
    if (cl.listOnly) {
      ListEntry(entry, name, &image);
      if (subdirectory) ListSubdirectoryTree(image, header, entry, 1);
    } else if (subdirectory) {
      continue;
    } else {
      run.extractor.ExtractEntry(image, entry, name);
    }
    found = true;
  }
  if (!found) Message("no file");
  if (cl.listOnly) ListBlocksFree(image);
}

void YankImage(YankRun& run, const ImageOpener& openImage) {
  std::string fault;
  std::optional<DiskImage> image = openImage(fault);
  if (!image) Fatal(fault);
  ClearUsageLine();
  WalkAndExtract(run, *image, run.cl.imageName);
}

void YankInput(YankRun& run, Input& input) {
  if (YankCollection(run, input)) return;
  std::optional<CmdTable> table = CmdTableOf(input);
  if (table && run.cl.listOnly && table->layout.kind != CmdKind::kDnp) {
    const CmdPartition* chosen =
        run.cl.partition == kDefaultPartition ? table->Default() : table->Find(run.cl.partition);
    ListPartitions(*table, chosen ? chosen->number : kDefaultPartition,
                   ShownName(run.cl.imageName));
  }
  YankImage(run,
            [&](std::string& fault) { return OpenDiskImageOf(input, fault, run.cl.partition); });
}

void RunYank(const std::vector<std::string>& args) {
  StartCleanSlate();
  YankRun run(ReadYankCommandLine(args));
  // Opened and told apart once: an image, or a collection of images and files.
  Input input = OpenInput(run.cl.imageName, kCollectionKinds);
  YankInput(run, input);
}

}  // namespace geos
