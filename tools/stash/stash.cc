#include "tools/stash/stash.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <memory>
#include <span>

#include "archive/gzip.h"
#include "cvt/parts.h"
#include "cvt/signature.h"
#include "disk/directory.h"
#include "disk/image.h"
#include "disk/image_writer.h"
#include "disk/survey.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/dirsearch.h"
#include "host/files.h"
#include "tools/common/clean_slate.h"
#include "tools/stash/cbm_name.h"

namespace geos {
namespace {

const UsageScreen kUsage{
    .versionText = "STASH  Version 0.3",
    .description = "  Put files onto a GEOS disk image",
    .languageMark = true,
    .usageLine = "STASH [/?] image [file...] [options]",
    .lines = {"  image       disk image (.D64, .D71, .D81), made when it does not exist",
              "  file        converted file or plain file; * and ? allowed",
              "    /O          replace files of the same name",
              "    /C          check the image",
              "    /P          a new image as a plain DOS disk, not a GEOS disk",
              "    -N:name,id  disk name and ID of a new image"},
};

constexpr uint8_t kCbmKindMask = 0x07;
constexpr uint8_t kKindUsr = 3;
constexpr std::size_t kDiskIdLength = 2;

struct NewImageKind {
  std::string_view extension;  // upper case
  DiskKind kind;
};
constexpr NewImageKind kNewImageKinds[] = {
    {".D64", DiskKind::k1541},
    {".D71", DiskKind::k1571},
    {".D81", DiskKind::k1581},
};

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

std::string ExtensionOf(std::string_view name) {
  std::size_t slash = name.rfind('/');
  std::string_view rest = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::size_t dot = rest.rfind('.');
  return dot == std::string_view::npos ? std::string() : Upper(rest.substr(dot));
}

// The whole file, or nothing when it cannot be opened.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& name) {
  std::unique_ptr<HostFile> file = HostFile::OpenForReading(name);
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<std::size_t>(file->Size()));
  std::size_t got = file->Read(bytes);
  bytes.resize(got);
  file->Close();
  return bytes;
}

// ---- the image --------------------------------------------------------------

struct OpenedImage {
  std::unique_ptr<WritableImage> image;
  std::string fileName;  // the file it is written to
  bool isNew = false;
  std::string diskLine;
};

// The line before the files, made by the directory's own reading of the
// header (the bytes must stay while the image is open there).
std::string DiskLineOf(const StashCommandLine& cl, const WritableImage& image) {
  OpenDiskImageView(cl.imageName, image.Bytes(), false);
  FatalIfError();
  ReadDiskHeader();
  std::string line = DiskLine(cl.imageName);
  CloseDiskImage();
  return line;
}

OpenedImage OpenExistingImage(const StashCommandLine& cl, const std::string& found) {
  if (cl.diskName || cl.plainDisk) Fatal("the image exists: /N and /P are for a new image");
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(found);
  if (!bytes) Fatal("open file");
  if (IsGzip(*bytes)) {
    // A gzipped image is checked as its data, but never written back: the
    // image written would no longer be gzip data under a gzip file's name.
    if (!cl.check) Fatal("gzipped image [unpack it first]");
    Unpacked unpacked = Gunzip(*bytes);
    if (!unpacked.fault.empty()) Fatal(unpacked.fault);
    *bytes = std::move(unpacked.bytes);
  }
  std::optional<WritableImage> image = TakeImage(cl.imageName, std::move(*bytes));
  FatalIfError();
  if (image->Format().kind == DiskKind::k1541Forty) Fatal("40-track image not supported [tracks 36-40 have several BAM layouts]");
  if (!cl.check && !MayBeWritten(found)) Fatal("image is read only");
  OpenedImage opened;
  opened.image = std::make_unique<WritableImage>(std::move(*image));
  opened.fileName = found;
  opened.diskLine = DiskLineOf(cl, *opened.image);
  return opened;
}

OpenedImage MakeNewImage(const StashCommandLine& cl) {
  if (cl.check) Fatal("open file");
  std::string extension = ExtensionOf(cl.imageName);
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
  auto mode = opened.isNew ? OutputFile::Mode::kNew : OutputFile::Mode::kReplace;
  std::unique_ptr<OutputFile> out = OutputFile::Create(opened.fileName, mode);
  if (!out) Fatal("unable to create file");
  out->File().Write(opened.image->Bytes());
  if (!out->Commit()) Fatal("unable to create file [the image appeared meanwhile]");
}

// ---- the files ------------------------------------------------------------

// What a host file becomes, or why it cannot go on the disk.
struct Prepared {
  FileToPut file;
  std::vector<uint8_t> bytes;  // the host file, which the chains point into
  std::string error;
  bool named = false;          // the error came after the entry's name was known
};

void PrepareConverted(Prepared& p) {
  std::string error;
  std::optional<ConvertedParts> parts = TakeApartConverted(p.bytes, error);
  if (!parts) {
    p.error = error;
    return;
  }
  FileToPut& f = p.file;
  f.entry = parts->entry;
  p.named = true;
  uint8_t kind = f.entry[dir::kCbmType] & kCbmKindMask;
  if (f.entry[dir::kCbmType] == 0 || kind > kKindUsr) {
    p.error = "unsupported CBM file type";
    return;
  }
  if (f.entry[dir::kStructure] > 1) {
    p.error = "neither SEQ nor VLIR";
    return;
  }
  f.geos = true;
  f.vlir = parts->vlir;
  f.info = parts->info;
  f.storedIndex = parts->index;
  f.chains.assign(parts->chains.begin(), parts->chains.end());
  if (!f.vlir) f.chains.resize(1);
}

void PreparePlain(Prepared& p, const std::string& hostName) {
  PlainFileName name = PlainFileNameOf(hostName);
  if (!name.error.empty()) {
    p.error = name.error;
    return;
  }
  FileToPut& f = p.file;
  f.entry.fill(0);
  f.entry[dir::kCbmType] = name.cbmType;
  std::fill(f.entry.begin() + dir::kName, f.entry.begin() + dir::kName + dir::kNameLength, dir::kNameFill);
  std::copy(name.name.begin(), name.name.end(), f.entry.begin() + dir::kName);
  f.chains = {std::span<const uint8_t>(p.bytes)};
  p.named = true;
}

Prepared Prepare(const std::string& hostName) {
  Prepared p;
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(hostName);
  if (!bytes) {
    p.error = "unable to open file";
    return p;
  }
  p.bytes = std::move(*bytes);
  // A converted file is known by its signature; a file named .CVT without
  // it is refused as the reader refuses it.
  if (ExtensionOf(hostName) == ".CVT" || HasCvtSignature(p.bytes)) {
    PrepareConverted(p);
  } else {
    PreparePlain(p, hostName);
  }
  return p;
}

class Stasher {
 public:
  Stasher(WritableImage& image, bool overwrite) : writer_(image), overwrite_(overwrite) {}

  ImageWriter& Writer() { return writer_; }

  void StashFile(const std::string& hostName) {
    Prepared p = Prepare(hostName);
    std::string line = ShownName(hostName);
    if (p.named) line += " -> \"" + GeosStringToText(DirEntryName(p.file.entry)) + "\"";
    Message(line);
    if (p.error.empty()) p.error = Put(p.file);
    if (!p.error.empty()) {
      ReportError(p.error);
      PrintError();
    }
  }

 private:
  std::string Put(const FileToPut& file) {
    std::optional<std::size_t> existing =
        writer_.FindName(std::span(file.entry).subspan(dir::kName, dir::kNameLength));
    if (existing && !overwrite_) return "name already on the disk";
    return writer_.Put(file, existing);
  }

  ImageWriter writer_;
  bool overwrite_;
};

// The files an argument names: itself, or the names its pattern matches
// in its folder (in byte order).
std::vector<std::string> FilesOf(const std::string& arg) {
  if (arg.find_first_of("*?") == std::string::npos) return {arg};
  std::size_t slash = arg.rfind('/');
  std::string directory = slash == std::string::npos ? "" : arg.substr(0, slash + 1);
  std::vector<std::string> found = SearchDirectory(directory, arg.substr(directory.size()));
  for (std::string& name : found) name = directory + name;
  return found;
}

void PrintFindings(const std::vector<Finding>& findings, bool damageOnly) {
  for (const Finding& f : findings) {
    if (!damageOnly || IsChainDamage(f.kind)) Message(f.text);
  }
}

std::string BlocksFreeLine(int free) { return FormatDecimal(free, 0) + " blocks free"; }

void CheckImage(const WritableImage& image) {
  DiskSurvey survey = SurveyDisk(image);
  PrintFindings(survey.findings, false);
  Message(BlocksFreeLine(BamView(image).BlocksFree()));
  if (!survey.findings.empty()) {
    std::size_t n = survey.findings.size();
    Fatal("damaged image [" + FormatDecimal(static_cast<int32_t>(n), 0) + (n == 1 ? " finding]" : " findings]"));
  }
}

// The written image must pass the check as far as the old one did: no
// finding that the old image did not have, and none of the damage writing
// could cause or the map STASH writes could show.
void CheckResult(const WritableImage& image, const std::vector<Finding>& before) {
  DiskSurvey after = SurveyDisk(image);
  for (const Finding& f : after.findings) {
    bool old = std::find(before.begin(), before.end(), f) != before.end();
    bool allowed = f.kind == FindingKind::kLost || f.kind == FindingKind::kSizeDiffers ||
                   f.kind == FindingKind::kBadBlock || f.kind == FindingKind::kNotOneBlock;
    if (!old || !allowed) Fatal("the new image fails the check [" + f.text + "], nothing written");
  }
}

}  // namespace

StashCommandLine ReadStashCommandLine(const std::vector<std::string>& args) {
  StashCommandLine cl;
  auto option = [&cl](char letter) {
    switch (letter) {
      case 'O': cl.overwrite = true; return true;
      case 'C': cl.check = true; return true;
      case 'P': cl.plainDisk = true; return true;
      default: return false;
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
      if (!id || id->empty() || id->size() > kDiskIdLength) Fatal("disk ID must be one or two characters");
      cl.diskId = *id;
    }
    return true;
  };
  std::vector<std::string> positional = ReadCommandLine({.usage = &kUsage,
                                                         .languageOptions = true,
                                                         .maxPositional = std::numeric_limits<std::size_t>::max(),
                                                         .option = option,
                                                         .valueOption = valueOption},
                                                        args);
  cl.imageName = DefaultExtension(positional[0], ".D64");
  cl.files.assign(positional.begin() + 1, positional.end());
  if (cl.check && !cl.files.empty()) Fatal("too many arguments");
  return cl;
}

void RunStash(const std::vector<std::string>& args) {
  StartCleanSlate();
  StashCommandLine cl = ReadStashCommandLine(args);
  std::optional<std::string> found = FindFile(cl.imageName);
  OpenedImage opened = found ? OpenExistingImage(cl, *found) : MakeNewImage(cl);
  ClearUsageLine();
  Message(opened.diskLine);
  if (cl.check) {
    CheckImage(*opened.image);
    return;
  }
  Stasher stasher(*opened.image, cl.overwrite);
  std::vector<Finding> before = stasher.Writer().Survey().findings;
  if (stasher.Writer().Survey().ChainsDamaged()) {
    PrintFindings(before, true);
    Fatal("damaged image, nothing written [check it with /C]");
  }
  for (const std::string& arg : cl.files) {
    std::vector<std::string> names = FilesOf(arg);
    if (names.empty()) {
      Message(ShownName(arg));
      ReportError("no file found");
      PrintError();
    }
    for (const std::string& name : names) stasher.StashFile(name);
  }
  if (opened.isNew || stasher.Writer().Changed()) {
    stasher.Writer().SettleMap();
    CheckResult(*opened.image, before);
    WriteImage(opened);
  }
  Message(BlocksFreeLine(stasher.Writer().BlocksFree()));
}

}  // namespace geos
