#include "tools/yank/driver.h"

#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/terminal.h"
#include "input/archive_kind.h"
#include "input/open_image.h"
#include "tools/yank/collection.h"
#include "tools/yank/listing.h"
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
         "    /L          list the directory, write nothing"},
};

}  // namespace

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
  std::vector<std::string> positional = ReadCommandLine(
      {.usage = &kUsage, .languageOptions = true, .maxPositional = 2, .option = option}, args);
  cl.imageName = DefaultExtension(positional[0], ".D64");
  cl.selector = CutSelector(positional.size() > 1 ? positional[1] : "");
  return cl;
}

void WalkAndExtract(YankRun& run, const DiskImage& image, const std::string& imageName) {
  const YankCommandLine& cl = run.cl;
  DiskHeader header = ReadDiskHeader(image);
  PageSelection pages = cl.pages;
  pages.allPages = AllPagesFor(header, pages);
  Message(DiskLine(header, imageName));
  const NameCharset names = header.isGeos ? NameCharset::kGeos : NameCharset::kPetscii;
  bool found = false;
  DirectoryWalk walk = StartDirectory(image, header);
  DirEntry entry;
  int16_t page;
  while (walk.NextDirEntry(entry, page)) {
    if (entry[dir::kCbmType] == 0 || !PageSelected(pages, page)) continue;
    GeosName name = DecodeGeosName(entry, names);
    if (!SelectorMatchesName(name, cl.selector)) continue;
    if (cl.listOnly) {
      ListEntry(entry, name, &image);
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

void RunYank(const std::vector<std::string>& args) {
  StartCleanSlate();
  YankRun run(ReadYankCommandLine(args));
  // Opened and told apart once: an image, or a collection of images and files.
  Input input = OpenInput(run.cl.imageName, kCollectionKinds);
  if (YankCollection(run, input)) return;
  YankImage(run, [&](std::string& fault) { return OpenDiskImageOf(input, fault); });
}

}  // namespace geos
