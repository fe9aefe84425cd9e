#include "tools/stash/stasher.h"

#include <algorithm>
#include <optional>
#include <span>

#include "archive/pc64.h"
#include "cvt/parts.h"
#include "cvt/signature.h"
#include "disk/directory.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "input/kinds.h"
#include "tools/common/whole_name.h"
#include "tools/stash/cbm_name.h"
#include "tools/stash/host_input.h"

namespace geos {
namespace {

constexpr uint8_t kCbmKindMask = 0x07;
constexpr uint8_t kKindUsr = 3;
constexpr uint8_t kKindRel = 4;
constexpr uint8_t kClosed = 0x80;

// What a host file becomes, or why it cannot go on the disk.
struct Prepared {
  FileToPut file;
  std::vector<uint8_t> bytes;  // the host file, which the chains point into
  std::string error;
  bool named = false;  // the error came after the entry's name was known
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
  // A GEOS file from here on, also when it is refused: its name is read so.
  f.geos = true;
  p.named = true;
  // Bytes the index does not account for (a record's count made smaller)
  // would shift every later record onto another's bytes: the file is
  // damaged, though the readers take what the index says.
  if (parts->extraBytes > 0) {
    p.error = "corrupted converted file [" + std::to_string(parts->extraBytes) +
              " bytes after the last record]";
    return;
  }
  uint8_t kind = f.entry[dir::kCbmType] & kCbmKindMask;
  if (f.entry[dir::kCbmType] == 0 || kind > kKindUsr) {
    p.error = "unsupported CBM file type";
    return;
  }
  if (f.entry[dir::kStructure] > 1) {
    p.error = "neither SEQ nor VLIR";
    return;
  }
  f.vlir = parts->vlir;
  f.info = parts->info;
  f.storedIndex = parts->index;
  f.chains.assign(parts->chains.begin(), parts->chains.end());
  if (!f.vlir) f.chains.resize(1);
}

void PreparePlain(Prepared& p, const std::string& hostName, bool wholeName) {
  PlainFileName name = PlainFileNameOf(hostName, wholeName);
  if (!name.error.empty()) {
    p.error = name.error;
    return;
  }
  FileToPut& f = p.file;
  f.entry.fill(0);
  f.entry[dir::kCbmType] = name.cbmType;
  std::fill(f.entry.begin() + dir::kName, f.entry.begin() + dir::kName + dir::kNameLength,
            dir::kNameFill);
  std::copy(name.name.begin(), name.name.end(), f.entry.begin() + dir::kName);
  f.chains = {std::span<const uint8_t>(p.bytes)};
  p.named = true;
}

// A PC64 file: the converted file it holds goes on as that GEOS file, a
// plain file as itself under the Commodore name the header holds, of the
// type the extension's letter names (".S00" SEQ).
void PreparePc64(Prepared& p, const std::string& hostName, const std::vector<uint8_t>& file) {
  std::optional<Pc64File> pc64 = ReadPc64(file);
  p.bytes.assign(pc64->data.begin(), pc64->data.end());
  if (HasCvtSignature(p.bytes)) {
    PrepareConverted(p);
    return;
  }
  uint8_t kind = Pc64CbmType(hostName);
  if (kind == 0 || kind > kKindUsr) {
    p.error = kind == kKindRel ? "REL files are not supported" : "unsupported CBM file type";
    return;
  }
  FileToPut& f = p.file;
  f.entry.fill(0);
  f.entry[dir::kCbmType] = static_cast<uint8_t>(kClosed | kind);
  std::copy(pc64->name.begin(), pc64->name.end(), f.entry.begin() + dir::kName);
  f.chains = {std::span<const uint8_t>(p.bytes)};
  p.named = true;
}

// The Commodore name a file goes on under, as YANK /L lists it on this
// disk: on a GEOS disk in GEOS ASCII; on a plain disk in PETSCII, as a C64
// and cc1541 show it, so that "GAME.PRG" is "game" there.
std::string ShownEntryName(const FileToPut& file, bool geosDisk) {
  if (NameCharsetOf(geosDisk) == NameCharset::kGeos)
    return GeosStringToText(DirEntryName(file.entry));
  std::string bytes = BytesToString(std::span(file.entry).subspan(dir::kName, dir::kNameLength));
  return PetsciiToText(CutAtChar(bytes, static_cast<char>(dir::kNameFill)));
}

Prepared Prepare(const std::string& hostName, Input input, bool wholeName) {
  Prepared p;
  // A gzipped file goes on as the file it holds, named without ".gz".
  std::string name = hostName;
  if (input.gzipped && EndsInGz(name)) name.resize(name.size() - kGzipExtension.size());
  p.error = input.fault;
  if (!p.error.empty()) return p;
  if (input.Is(kPc64Input)) {
    PreparePc64(p, name, input.bytes);
    return p;
  }
  p.bytes = std::move(input.bytes);
  // A converted file is known by its signature; a file named .CVT without
  // it is refused as the reader refuses it.
  if (UpperExtension(name) == ".CVT" || input.Is(kConvertedInput)) {
    PrepareConverted(p);
  } else {
    PreparePlain(p, name, wholeName);
  }
  return p;
}

// The written image must pass the check as far as the old one did: no
// finding that the old image did not have, and none of the damage writing
// could cause or the map STASH writes could show.
DiskSurvey CheckResult(const WritableImage& image, const std::vector<Finding>& before) {
  DiskSurvey after = SurveyDisk(image);
  for (const Finding& f : after.findings) {
    bool old = std::find(before.begin(), before.end(), f) != before.end();
    bool allowed = f.kind == FindingKind::kLost || f.kind == FindingKind::kSizeDiffers ||
                   f.kind == FindingKind::kBadBlock || f.kind == FindingKind::kNotOneBlock;
    if (!old || !allowed) Fatal("the new image fails the check [" + f.text + "], nothing written");
  }
  return after;
}

}  // namespace

Stasher::Stasher(WritableImage& image, bool overwrite, bool wholeNames)
    : image_(image), writer_(image), overwrite_(overwrite), wholeNames_(wholeNames) {
  before_ = writer_.Survey();
  if (writer_.Survey().ChainsDamaged()) {
    PrintFindings(before_.findings, true);
    Fatal("damaged image, nothing written [check it with /C]");
  }
}

void Stasher::StashHostFile(const std::string& hostName) {
  std::unique_ptr<HostFile> file = HostFile::OpenForReading(hostName);
  // No larger file fits on any disk: it is not read at all.
  if (!file || file->Size() > kLargestInput) {
    Message(ShownName(hostName));
    PrintErrorLine(file ? "disk full" : "unable to open file");
    return;
  }
  StashInput(hostName, TellInput(std::move(file), kConvertedFileKinds));
}

void Stasher::StashBytes(const std::string& hostName, std::vector<uint8_t> bytes) {
  StashInput(hostName, TellInputBytes(hostName, std::move(bytes), kConvertedFileKinds));
}

void Stasher::StashInput(const std::string& hostName, Input input) {
  Prepared p = Prepare(hostName, std::move(input), wholeNames_);
  std::string line = ShownName(hostName);
  if (p.named) line += " -> \"" + ShownEntryName(p.file, before_.isGeos) + "\"";
  Message(line);
  if (p.error.empty()) p.error = Put(p.file);
  if (!p.error.empty()) PrintErrorLine(p.error);
}

std::string Stasher::Put(const FileToPut& file) {
  std::optional<std::size_t> existing =
      writer_.FindName(std::span(file.entry).subspan(dir::kName, dir::kNameLength));
  if (existing && !overwrite_) return "name already on the disk";
  std::optional<Slot> slot;
  if (existing) {
    const SurveyEntry& e = writer_.Survey().entries[*existing];
    slot = Slot{e.slotBlock, e.slotOffset};
  }
  if (std::optional<PutError> error = writer_.Put(file, existing))
    return std::string(PutErrorText(*error));
  if (slot) replaced_.push_back(*slot);
  return "";
}

bool Stasher::Finish(bool newImage) {
  if (!newImage && !writer_.Changed()) return false;
  writer_.SettleMap();
  after_ = CheckResult(image_, before_.findings);
  return true;
}

void PrintFindings(const std::vector<Finding>& findings, bool damageOnly) {
  for (const Finding& f : findings) {
    if (!damageOnly || IsChainDamage(f.kind)) Message(f.text);
  }
}

}  // namespace geos
