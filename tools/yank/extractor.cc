#include "tools/yank/extractor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cvt/geos_date.h"
#include "cvt/signature.h"
#include "cvt/writer.h"
#include "disk/image.h"
#include "frame/failure.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "tools/yank/chain_copy.h"
#include "tools/yank/questions.h"

namespace geos {
namespace {

// Host file extensions of plain files by CBM type bits 0-2.
constexpr const char* kCbmTypeExtensions[8] = {".DEL", ".SEQ", ".PRG", ".USR",
                                               ".REL", ".XX5", ".XX6", ".XX7"};
constexpr uint8_t kCbmKindMask = 0x07;
constexpr uint8_t kCbmRelative = 4;
// Behind the name of a plain file that could not be read whole.
constexpr const char* kPartExtension = ".PART";
constexpr std::size_t kMaxIndexBlocks = 255;

ExtractOptions options;
// The files this run wrote, by the names they were created under: none of
// them is replaced later in the run, with or without /O.
std::unordered_set<std::string> written;
// For each first-choice name, the number its search for a free name starts
// at: the names below it were taken when the search passed them, and
// `written` only grows, so a disk of many equal names costs no more than one.
std::unordered_map<std::string, int> firstNumberToTry;
// The entry's line as printed so far. When the report goes elsewhere than
// the terminal, the question repeats it, so that the person answering sees
// which file it is about.
std::string entryLine;

void Report(const std::string& text) {
  WriteText(text);
  entryLine += text;
}

// The entry's host name, or, when this run already wrote a file of that
// name (two GEOS names that make the same host name), the first numbered
// one it did not write.
std::string UnwrittenTarget(const GeosName& name, const std::string& extension) {
  std::string first = name.hostBase + extension;
  if (written.count(first) == 0) return first;
  int& n = firstNumberToTry[first];  // 0: the name itself
  for (;; ++n) {
    std::string target = n == 0 ? first : NumberedHostBase(name.hostBase, n) + extension;
    if (written.count(target) == 0) return target;
  }
}

// Names the target and asks under /I: the name to write, or nothing when
// the entry is skipped.
std::optional<OverwriteAnswer> ChooseTarget(const GeosName& name, const std::string& extension) {
  std::string target = UnwrittenTarget(name, extension);
  Report(" -> " + target);
  if (options.askEach) {
    bool taken = AskTakeEntry(entryLine);
    WriteLine();
    // An entry taken at the question is written over what exists.
    if (taken) return OverwriteAnswer{target, true};
    return std::nullopt;
  }
  WriteLine();
  return OverwriteAnswer{target, options.overwrite};
}

// The file is made in memory and written in one piece under the name
// chosen, also on the early ends after a reported error. Unless replacing
// was agreed, it is put in place only where nothing has the name, which is
// the test whether the name is free, done in one step with the writing (a
// file another process made in the meantime counts as existing): when the
// name is taken, the overwrite question decides. A write that fails ends
// the run, and no file is left behind; a file that cannot be created is the
// entry's error.
void WriteOutput(OverwriteAnswer answer, const std::string& extension,
                 std::span<const uint8_t> bytes, std::optional<int64_t> modified = std::nullopt) {
  for (;;) {
    auto mode = answer.replace ? OutputFile::Mode::kReplace : OutputFile::Mode::kNew;
    std::unique_ptr<OutputFile> file = OutputFile::Create(answer.target, mode);
    bool committed = false;
    if (file) {
      try {
        file->File().Write(bytes);
        // The time is the file's look, not its content: a file system that
        // keeps none leaves the time of writing.
        if (modified) (void)file->File().SetModifiedTime(*modified);
        committed = file->Commit();
      } catch (const InternalFailure&) {
        Fatal("unable to write");
      }
    } else if (mode != OutputFile::Mode::kNew || errno != EEXIST) {
      ReportError("unable to create file");
      return;
    }
    if (committed) {
      written.insert(answer.target);
      return;
    }
    std::optional<OverwriteAnswer> asked =
        AskOverwrite(answer.target, extension, options.overwrite);
    if (!asked) return;
    answer = *asked;
  }
}

// The pending error of reading an entry, set aside while its file is named
// and written, which may raise one of their own: after the writing, the
// earlier comes first (its line printed), or is pending again.
class HeldError {
 public:
  HeldError() {
    if (ErrorRaised()) text_ = TakeErrorText().substr(kErrorPrefix.size());
  }
  void Restore() const {
    if (text_.empty()) return;
    if (ErrorRaised()) {
      WriteLine(std::string(kErrorPrefix) + text_);
    } else {
      ReportError(text_);
    }
  }

 private:
  static constexpr std::string_view kErrorPrefix = "ERROR: ";
  std::string text_;
};

// A plain file is read whole before it is named: what could not be read
// whole is kept under its name with ".PART" behind, so that nothing takes
// it for the file. note is the entry's error line that comes first.
void ExportPlain(const DirEntry& entry, const GeosName& name, const std::string& note = "") {
  std::string extension = kCbmTypeExtensions[entry[dir::kCbmType] & kCbmKindMask];
  uint8_t track = entry[dir::kFirstTrack], sector = entry[dir::kFirstSector];
  // One buffer for every file of the run.
  static std::vector<uint8_t> data;
  data.clear();
  if (track == 0 && !options.plainOnly) {
    SeekBlock(track, sector);  // a file without a first block: "illegal track and sector"
  }
  CopiedChain chain;
  if (!ErrorRaised()) {
    chain = CopyChain(track, sector, [&](BlockData block) {
      data.insert(data.end(), block.begin(), block.end());
    });
  }
  if (ErrorRaised() && data.empty()) {  // not one block: no file
    WriteLine();
    if (!note.empty()) WriteLine(note);
    return;
  }
  // A converted file kept on a Commodore disk is already what YANK makes.
  if (!options.plainOnly && data.size() >= kCvtBlock &&
      HasCvtSignature(std::span(data).first<kCvtBlock>())) {
    extension = ".CVT";
  }
  if (!chain.whole) extension += kPartExtension;
  data.resize(data.size() - std::min(chain.unused(), data.size()));
  HeldError held;
  std::optional<OverwriteAnswer> target = ChooseTarget(name, extension);
  if (target) WriteOutput(*target, extension, data);
  if (!note.empty()) WriteLine(note);
  held.Restore();
}

// Reads the block at track and sector into what follows its link; false,
// with the error pending, when there is no such block.
bool ReadBlockData(uint8_t track, uint8_t sector, std::array<uint8_t, kCvtBlock>& data) {
  std::array<uint8_t, kBlockSize> block;
  ReadBlock(track, sector, block);
  if (ErrorRaised()) return false;
  std::copy(block.begin() + kLinkBytes, block.end(), data.begin());
  return true;
}

// The index pair keeps a record's block count in one byte. Only the last
// record of a file may run on past 255 blocks: a reader finds its length
// from where the file ends. One before it cannot be placed, nor one whose
// count is a multiple of 256 (its stored count would be 0, an absent record).
bool RecordFitsIndex(std::size_t blocks, bool lastRecord) {
  if (blocks <= kMaxIndexBlocks) return true;
  return lastRecord && blocks % (kMaxIndexBlocks + 1) != 0;
}

// Fills the converted file from the disk: info block, then the data chain
// of a sequential file, or the index block and each record chain in turn.
// False, with the error pending, when a part cannot be read whole; the file
// is then unfinished.
bool CopyParts(const DirEntry& entry, ConvertedWriter& writer) {
  auto take = [&writer](BlockData block) { writer.AddChainBlock(block); };
  std::array<uint8_t, kCvtBlock> info;
  if (!ReadBlockData(entry[dir::kInfoTrack], entry[dir::kInfoSector], info)) return false;
  writer.AddInfoBlock(info);

  if (entry[dir::kStructure] == 0) {
    CopiedChain chain = CopyChain(entry[dir::kFirstTrack], entry[dir::kFirstSector], take);
    writer.EndChain(0, chain.blocks, chain.lastByte);
    // A wrong last-byte index leaves the data whole, with its last block.
    return chain.whole;
  }
  std::array<uint8_t, kCvtBlock> index;
  if (!ReadBlockData(entry[dir::kFirstTrack], entry[dir::kFirstSector], index)) return false;
  writer.AddVlirIndex(index);
  // The index gives the first block of each record; a track of 0 is no record.
  int lastRecord = -1;
  for (int k = 0; k < cvt::kChains; ++k) {
    if (index[2 * k] != 0) lastRecord = k;
  }
  for (int k = 0; k <= lastRecord; ++k) {
    uint8_t track = index[2 * k], sector = index[2 * k + 1];
    if (track == 0) continue;
    CopiedChain chain = CopyChain(track, sector, take);
    if (ErrorRaised()) return false;
    if (!RecordFitsIndex(chain.blocks, k == lastRecord)) {
      ReportError("chain/file too large");
      return false;
    }
    writer.EndChain(k, chain.blocks, chain.lastByte);
  }
  return true;
}

void WriteConverted(const DirEntry& entry, const GeosName& name) {
  std::optional<OverwriteAnswer> target = ChooseTarget(name, ".CVT");
  if (!target) return;
  ConvertedWriter writer(entry);
  if (CopyParts(entry, writer)) {
    writer.Finish(options.seqLabel ? CvtSignature::kSeq : CvtSignature::kPrg);
  }
  HeldError held;
  // A converted file is dated as GEOS dated the file, so that a listing
  // by time sorts a collection by when its files were made.
  std::optional<int64_t> modified;
  if (std::optional<GeosDate> date = ReadGeosDate(entry)) modified = GeosDateSeconds(*date);
  WriteOutput(*target, ".CVT", writer.Bytes(), modified);
  held.Restore();
}

// A GEOS file needs its info block; an entry whose info pointer names no
// block of the image (0/0 is the usual one) is a plain file with a stray
// GEOS type byte, and its data is saved as such.
std::string MissingInfoBlock(const DirEntry& entry) {
  uint8_t track = entry[dir::kInfoTrack], sector = entry[dir::kInfoSector];
  if (HasInfoBlock(entry)) return "";
  return "ERROR: no info block [" + FormatDecimal(track, 0) + " " + FormatDecimal(sector, 0) +
         "], saved as a plain file";
}

}  // namespace

bool HasGeosType(const DirEntry& entry) {
  return entry[dir::kGeosType] != 0 && (entry[dir::kCbmType] & kCbmKindMask) != kCbmRelative;
}

bool HasInfoBlock(const DirEntry& entry) {
  return BlockNumber(entry[dir::kInfoTrack], entry[dir::kInfoSector]) != kNoBlock;
}

void StartExtractor(const ExtractOptions& o) {
  options = o;
  written.clear();
  firstNumberToTry.clear();
}

void ExtractEntry(const DirEntry& entry, const GeosName& name) {
  entryLine.clear();
  Report("\"" + name.text + "\"");
  bool plain = !HasGeosType(entry) || options.plainOnly;
  std::string missingInfo = plain ? "" : MissingInfoBlock(entry);
  if (plain) {
    ExportPlain(entry, name);
  } else if (!missingInfo.empty()) {
    ExportPlain(entry, name, missingInfo);
  } else if (entry[dir::kStructure] > 1) {
    WriteLine();
    ReportError("neither SEQ nor VLIR");
  } else {
    WriteConverted(entry, name);
  }
  if (ErrorRaised()) PrintError();
}

void ExtractData(const DirEntry& entry, const GeosName& name, std::span<const uint8_t> data,
                 bool converted) {
  entryLine.clear();
  Report("\"" + name.text + "\"");
  std::string extension = kCbmTypeExtensions[entry[dir::kCbmType] & kCbmKindMask];
  if (converted || (!options.plainOnly &&
                    HasCvtSignature(data.first(std::min(data.size(), std::size_t{kCvtBlock}))))) {
    extension = ".CVT";
  }
  // A converted file keeps the date of its own entry, as one taken off a disk.
  std::optional<int64_t> modified;
  if (extension == ".CVT" && data.size() >= kCvtBlock) {
    DirEntry own;
    std::copy_n(data.begin(), own.size(), own.begin());
    if (std::optional<GeosDate> date = ReadGeosDate(own)) modified = GeosDateSeconds(*date);
  }
  std::optional<OverwriteAnswer> target = ChooseTarget(name, extension);
  if (target) WriteOutput(*target, extension, data, modified);
  if (ErrorRaised()) PrintError();
}

}  // namespace geos
