#include "tools/stash/stash.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "archive/gzip.h"
#include "disk/cmd.h"
#include "disk/directory.h"
#include "disk/formatting.h"
#include "disk/g64.h"
#include "disk/survey.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/dirsearch.h"
#include "host/files.h"
#include "tools/common/clean_slate.h"
#include "tools/stash/cbm_name.h"
#include "tools/stash/host_input.h"
#include "tools/stash/stasher.h"

namespace geos {
namespace {

const UsageScreen kUsage{
    .versionText = "STASH  Version 0.3",
    .description = "  Put files onto a GEOS disk image",
    .languageMark = true,
    .usageLine = "STASH [/?] image [file...] [options]",
    .lines = {"  image       disk image (.D64, .D71, .D81), made when it does not exist",
              "  file        converted file or plain file; * and ? allowed",
              "    /O          replace files of the same name", "    /C          check the image",
              "    /P          a new image as a plain DOS disk, not a GEOS disk",
              "    /W          whole names as YANK /W writes them",
              "    -N:name,id  disk name and ID of a new image"},
};

constexpr std::size_t kDiskIdLength = 2;

struct NewImageKind {
  std::string_view extension;  // upper case
  DiskKind kind;
};
// The extension alone picks the kind of a new disk. It is compared with what ExtensionOf returns,
// which is in upper case, so "work.d71" matches too.
constexpr NewImageKind kNewImageKinds[] = {
    {".D64", DiskKind::k1541},
    {".D71", DiskKind::k1571},
    {".D81", DiskKind::k1581},
};

// ---- the image --------------------------------------------------------------

struct OpenedImage {
  // Held by pointer so that the image keeps its address when an OpenedImage is moved; the Stasher
  // keeps a reference to it for the whole run.
  std::unique_ptr<WritableImage> image;
  std::string fileName;  // the file it is written to
  bool isNew = false;
  std::string diskLine;
};

// The line before the files, made by the directory's own reading of the
// header.
std::string DiskLineOf(const StashCommandLine& cl, const WritableImage& image) {
  const HeaderLayout& h = image.Format().header;
  return DiskLine(DiskHeaderOf(image.Format(), image.Block(image.BlockOf(h.track, h.sector))),
                  cl.imageName);
}

// A CMD image holds partitions (or a native partition's directories),
// which this writer does not know: YANK and IMGVIEW read it.
void RefuseCmdImage(std::optional<CmdLayout> cmd) {
  if (cmd) Fatal(std::string(cmd->name) + " image not supported [CMD partitions are only read]");
}

// Told by its size and a block or two, before the file is read: most CMD
// images are larger than any image this writes.
void RefuseCmdImageFile(const std::string& found) {
  std::unique_ptr<HostFile> file = HostFile::OpenForReading(found);
  if (!file) return;
  RefuseCmdImage(
      CmdLayoutOf(file->Size(), [&file](int64_t at, std::span<uint8_t, kBlockSize> block) {
        std::optional<std::size_t> got = file->ReadAt(at, block);
        return got && *got == block.size();
      }));
}

OpenedImage OpenExistingImage(const StashCommandLine& cl, const std::string& found) {
  if (cl.diskName || cl.plainDisk) Fatal("the image exists: /N and /P are for a new image");
  RefuseCmdImageFile(found);
  WholeFile file = ReadWholeFile(found);
  if (!file.opened) Fatal("open file");
  if (file.tooLarge) Fatal("neither c1541 nor c1571 image [size]");
  std::vector<uint8_t> bytes = std::move(file.bytes);
  // A gzipped image is checked as the image it holds, and never written.
  if (IsGzip(bytes)) {
    if (!cl.check) Fatal("gzipped image [unpack it first]");
    std::string fault;
    bytes = UnpackedData(std::move(bytes), fault);
    if (!fault.empty()) Fatal(fault);
  }
  std::string fault;
  bool gcr = false;
  // A G64 or G71 file holds a track's bits, not its sectors: it is checked
  // as the image it decodes to, and never written.
  if (IsGcrImage(bytes)) {
    if (!cl.check) Fatal("G64 image not supported [it holds GCR tracks, not sectors]");
    GcrDisk disk = DecodeGcrImage(bytes);
    if (!disk.fault.empty()) Fatal("G64 file broken [" + disk.fault + "]");
    bytes = std::move(disk.image);
    gcr = true;
  }
  RefuseCmdImage(CmdLayoutOf(bytes));  // a gzipped one
  std::optional<WritableImage> image = TakeImage(cl.imageName, std::move(bytes), fault);
  if (!image) Fatal(fault);
  if (gcr) image->SetDecodedFromGcr();
  // Drives and DOSes that step beyond track 35 keep those tracks' BAM in
  // several places: such an image is never written.
  const DiskKind kind = image->Format().kind;
  if (kind == DiskKind::k1541Forty)
    Fatal("40-track image not supported [tracks 36-40 have several BAM layouts]");
  if (kind == DiskKind::k1581EightyOne)
    Fatal("81-track image not supported [track 81 has no place in the BAM]");
  if (kind == DiskKind::k1541FortyOne || kind == DiskKind::k1541FortyTwo)
    Fatal(std::string(kind == DiskKind::k1541FortyOne ? "41" : "42") +
          "-track image not supported [tracks 36-42 have several BAM layouts]");
  if (!cl.check && !MayBeWritten(found)) Fatal("image is read only");
  OpenedImage opened;
  opened.image = std::make_unique<WritableImage>(std::move(*image));
  opened.fileName = found;
  opened.diskLine = DiskLineOf(cl, *opened.image);
  return opened;
}

OpenedImage MakeNewImage(const StashCommandLine& cl) {
  if (cl.check) Fatal("open file");
  std::string extension = UpperExtension(cl.imageName);
  const NewImageKind* kind = nullptr;
  for (const NewImageKind& k : kNewImageKinds) {
    if (k.extension == extension) kind = &k;
  }
  if (kind == nullptr) Fatal("new image must be .D64, .D71 or .D81");
  std::string name = cl.diskName.value_or(DefaultDiskName(cl.imageName));
  std::string id = cl.diskId.value_or(DefaultDiskId(cl.imageName));
  OpenedImage opened;
  opened.image = std::make_unique<WritableImage>(
      NewDiskImage({.kind = kind->kind, .name = name, .id = id, .geos = !cl.plainDisk}));
  opened.fileName = cl.imageName;
  opened.isNew = true;
  opened.diskLine = DiskLineOf(cl, *opened.image);
  return opened;
}

void WriteImage(const OpenedImage& opened) {
  // A new image must not replace a file that turned up under its name since the search, so Commit
  // can fail here and its result has to be tested.
  auto mode = opened.isNew ? OutputFile::Mode::kNew : OutputFile::Mode::kReplace;
  std::unique_ptr<OutputFile> out = OutputFile::Create(opened.fileName, mode);
  if (!out) Fatal("unable to create file");
  out->File().Write(opened.image->Bytes());
  if (!out->Commit()) Fatal("unable to create file [the image appeared meanwhile]");
}

// ---- the files ------------------------------------------------------------

// The files an argument names: itself, or the names its pattern matches
// in its folder (in byte order).
std::vector<std::string> FilesOf(const std::string& arg) {
  // A name without a pattern is passed on without a look at the disk; a file that is missing is
  // reported when the Stasher tries to read it.
  if (arg.find_first_of("*?") == std::string::npos) return {arg};
  std::size_t slash = arg.rfind('/');
  std::string directory = slash == std::string::npos ? "" : arg.substr(0, slash + 1);
  std::vector<std::string> found = SearchDirectory(directory, arg.substr(directory.size()));
  for (std::string& name : found) name = directory + name;
  return found;
}

std::string BlocksFreeLine(int free) { return FormatDecimal(free, 0) + " blocks free"; }

void CheckImage(const WritableImage& image) {
  DiskSurvey survey = SurveyDisk(image);
  PrintFindings(survey.findings, false);
  Message(BlocksFreeLine(BamView(image).BlocksFree()));
  if (!survey.findings.empty()) {
    std::size_t n = survey.findings.size();
    Fatal("damaged image [" + FormatDecimal(static_cast<int32_t>(n), 0) +
          (n == 1 ? " finding]" : " findings]"));
  }
}

}  // namespace

StashCommandLine ReadStashCommandLine(const std::vector<std::string>& args) {
  StashCommandLine cl;
  auto option = [&cl](char letter) {
    switch (letter) {
      case 'O':
        cl.overwrite = true;
        return true;
      case 'C':
        cl.check = true;
        return true;
      case 'P':
        cl.plainDisk = true;
        return true;
      case 'W':
        cl.wholeNames = true;
        return true;
      default:
        return false;
    }
  };
  auto valueOption = [&cl](char letter, std::string_view value) {
    if (letter != 'N') return false;
    std::size_t comma = value.find(',');
    std::optional<std::string> name = PetsciiOf(value.substr(0, comma));
    if (!name) Fatal("no Commodore name for this disk name");
    if (name->size() > kCbmNameLength) Fatal("disk name longer than 16 characters");
    cl.diskName = *name;
    if (comma != std::string_view::npos) {
      std::optional<std::string> id = PetsciiOf(value.substr(comma + 1));
      if (!id || id->empty() || id->size() > kDiskIdLength)
        Fatal("disk ID must be one or two characters");
      cl.diskId = *id;
    }
    return true;
  };
  std::vector<std::string> positional =
      ReadCommandLine({.usage = &kUsage,
                       .languageOptions = true,
                       .maxPositional = std::numeric_limits<std::size_t>::max(),
                       .option = option,
                       .valueOption = valueOption},
                      args);
  cl.imageName = DefaultExtension(positional[0], ".D64");
  cl.files.assign(positional.begin() + 1, positional.end());
  // Every argument after the first "--" is positional, so they are the
  // last of them.
  auto dashes = std::find(args.begin(), args.end(), "--");
  if (dashes != args.end()) {
    std::size_t after = static_cast<std::size_t>(args.end() - dashes - 1);
    std::size_t firstPositional = positional.size() - std::min(after, positional.size());
    cl.firstLiteral = firstPositional == 0 ? 0 : firstPositional - 1;
  }
  if (cl.check && !cl.files.empty()) Fatal("too many arguments");
  return cl;
}

void RunStash(const std::vector<std::string>& args) {
  StartCleanSlate();
  StashCommandLine cl = ReadStashCommandLine(args);
  // The image is read, changed and renamed over by one run at a time: a
  // second run on it waits here for the first and then reads its result.
  std::unique_ptr<UpdateLock> lock = cl.check ? nullptr : UpdateLock::Take(cl.imageName);
  std::optional<std::string> found = lock ? lock->Found() : FindFile(cl.imageName);
  // A name that is not there but whose gzipped file is: that image, not a new one.
  if (!found) {
    found = FindFile(cl.imageName + std::string(kGzipExtension));
    if (found && !cl.check) Fatal("gzipped image [unpack it first]");
  }
  OpenedImage opened = found ? OpenExistingImage(cl, *found) : MakeNewImage(cl);
  ClearUsageLine();
  Message(opened.diskLine);
  if (cl.check) {
    CheckImage(*opened.image);
    return;
  }
  Stasher stasher(*opened.image, cl.overwrite, cl.wholeNames);
  for (std::size_t i = 0; i < cl.files.size(); ++i) {
    const std::string& arg = cl.files[i];
    std::vector<std::string> names = i >= cl.firstLiteral ? std::vector{arg} : FilesOf(arg);
    if (names.empty()) {
      Message(ShownName(arg));
      PrintErrorLine("no file found");
    }
    for (const std::string& name : names) stasher.StashHostFile(name);
  }
  if (stasher.Finish(opened.isNew)) WriteImage(opened);
  Message(BlocksFreeLine(stasher.BlocksFree()));
}

}  // namespace geos
