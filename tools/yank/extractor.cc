#include "tools/yank/extractor.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cvt/geos_date.h"
#include "cvt/signature.h"
#include "cvt/writer.h"
#include "frame/failure.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "tools/common/whole_name.h"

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

}  // namespace

void Extractor::Report(const std::string& text) {
  WriteText(text);
  entryLine_ += text;
}

// The entry's host name, or, when this run already wrote a file of that
// name (two GEOS names that make the same host name), the first numbered
// one it did not write.
std::string Extractor::UnwrittenTarget(const GeosName& name, const std::string& extension) {
  // A converted file's name is GEOS ASCII, a plain file's PETSCII.
  const std::string base =
      !options_.wholeNames
          ? name.hostBase
          : WholeHostName(name.bytes, extension.rfind(".CVT", 0) == 0 ? NameCharset::kGeos
                                                                      : NameCharset::kPetscii);
  std::string first = base + extension;
  if (written_.count(first) == 0) return first;
  int& n = firstNumberToTry_[first];  // 0: the name itself
  for (;; ++n) {
    std::string target = n == 0 ? first : NumberedHostBase(base, n) + extension;
    if (written_.count(target) == 0) return target;
  }
}

// Names the target and asks under /I: the name to write, or nothing when
// the entry is skipped, which the report's next line says ("skipped").
std::optional<OverwriteAnswer> Extractor::ChooseTarget(const GeosName& name,
                                                       const std::string& extension) {
  std::string target = UnwrittenTarget(name, extension);
  Report(" -> " + target);
  if (options_.askEach) {
    bool taken = AskTakeEntry(entryLine_);
    WriteLine();
    // An entry taken at the question is written over what exists.
    if (taken) return OverwriteAnswer{target, true};
    WriteLine("skipped");
    return std::nullopt;
  }
  WriteLine();
  return OverwriteAnswer{target, options_.overwrite};
}

// The file is made in memory and written in one piece under the name
// chosen, also on the early ends after an error of reading. Unless
// replacing was agreed, it is put in place only where nothing has the name,
// which is the test whether the name is free, done in one step with the
// writing (a file another process made in the meantime counts as
// existing): when the name is taken, the overwrite question decides. A
// write that fails ends the run, and no file is left behind; a file that
// cannot be created is the entry's error, returned.
std::optional<std::string> Extractor::WriteOutput(OverwriteAnswer answer,
                                                  const std::string& extension,
                                                  std::span<const uint8_t> bytes,
                                                  std::optional<int64_t> modified) {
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
      } catch (const InternalFailure& failure) {
        Fatal(WriteFailureText(failure));
      }
    } else if (mode != OutputFile::Mode::kNew || errno != EEXIST) {
      return "unable to create file";
    }
    if (committed) {
      written_.insert(answer.target);
      return std::nullopt;
    }
    std::optional<OverwriteAnswer> asked =
        AskOverwrite(answer.target, extension, options_.overwrite);
    if (!asked) {
      // The entry's line named the file before the question: the report
      // says that it was not written after all (as after a "no" under /I).
      WriteLine("skipped");
      return std::nullopt;
    }
    answer = *asked;
  }
}

namespace {

// The error lines of an entry after its line: the fault of reading it
// first, then that of writing its file.
void PrintFaults(const std::optional<std::string>& readFault,
                 const std::optional<std::string>& writeFault) {
  if (readFault) PrintErrorLine(*readFault);
  if (writeFault) PrintErrorLine(*writeFault);
}

// Reads the block at track and sector into what follows its link; the
// reason when there is no such block.
std::optional<BlockError> ReadBlockData(const DiskImage& image, uint8_t track, uint8_t sector,
                                        std::array<uint8_t, kCvtBlock>& data) {
  std::array<uint8_t, kBlockSize> block;
  if (std::optional<BlockError> error = image.ReadBlock(track, sector, block)) return error;
  std::copy(block.begin() + kLinkBytes, block.end(), data.begin());
  return std::nullopt;
}

// The index pair keeps a record's block count in one byte. Only the last
// record of a file may run on past 255 blocks: a reader finds its length
// from where the file ends. One before it cannot be placed, nor one whose
// count is a multiple of 256 (its stored count would be 0, an absent record).
bool RecordFitsIndex(std::size_t blocks, bool lastRecord) {
  if (blocks <= kMaxIndexBlocks) return true;
  return lastRecord && blocks % (kMaxIndexBlocks + 1) != 0;
}

// A GEOS file needs its info block; an entry whose info pointer names no
// block of the image (0/0 is the usual one) is a plain file with a stray
// GEOS type byte, and its data is saved as such.
std::string MissingInfoBlock(const DiskImage& image, const DirEntry& entry) {
  uint8_t track = entry[dir::kInfoTrack], sector = entry[dir::kInfoSector];
  if (HasInfoBlock(image, entry)) return "";
  return "no info block [" + FormatDecimal(track, 0) + " " + FormatDecimal(sector, 0) +
         "], saved as a plain file";
}

}  // namespace

// A plain file is read whole before it is named: what could not be read
// whole and sound is kept under its name with ".PART" behind, so that nothing takes
// it for the file. note is the entry's error line that comes first.
void Extractor::ExportPlain(const DiskImage& image, const DirEntry& entry, const GeosName& name,
                            const std::string& note) {
  std::string extension = kCbmTypeExtensions[entry[dir::kCbmType] & kCbmKindMask];
  uint8_t track = entry[dir::kFirstTrack], sector = entry[dir::kFirstSector];
  data_.clear();
  CopiedChain chain;
  if (track == 0 && !options_.plainOnly) {
    // A file without a first block: track 0 is no track of any image.
    chain.fault = BlockError{BlockError::Kind::kNoSuchBlock, track, sector}.Text();
  } else {
    chain = copier_.Copy(image, track, sector, [&](BlockData block) {
      data_.insert(data_.end(), block.begin(), block.end());
    });
  }
  if (chain.fault && data_.empty()) {  // not one block: no file
    WriteLine();
    if (!note.empty()) PrintErrorLine(note);
    PrintErrorLine(*chain.fault);
    return;
  }
  // A converted file kept on a Commodore disk is already what YANK makes.
  if (!options_.plainOnly && data_.size() >= kCvtBlock &&
      HasCvtSignature(std::span(data_).first<kCvtBlock>())) {
    extension = ".CVT";
  }
  // A chain not read to its end, or whose last block's count is wrong (the
  // whole block is kept), is damaged: never under the file's own name.
  if (!chain.whole || chain.fault) extension += kPartExtension;
  data_.resize(data_.size() - std::min(chain.unused(), data_.size()));
  std::optional<OverwriteAnswer> target = ChooseTarget(name, extension);
  std::optional<std::string> writeFault;
  if (target) writeFault = WriteOutput(*target, extension, data_);
  if (!note.empty()) PrintErrorLine(note);
  PrintFaults(chain.fault, writeFault);
}

// Fills the converted file from the disk: info block, then the data chain
// of a sequential file, or the index block and each record chain in turn.
// False when a part cannot be read whole; the file is then kept without its
// signature. faults gets one line for each fault met, also when the file is
// whole (a wrong last-byte index of a sequential file).
//
// A damaged record of a VLIR file costs only itself: the records after it
// are read as if it were sound, and it keeps the blocks read before its
// fault, its pair counting them (full blocks), so that every other record
// stays where its pair says and a repair tool finds them all.
bool Extractor::CopyParts(const DiskImage& image, const DirEntry& entry, ConvertedWriter& writer,
                          std::vector<std::string>& faults) {
  std::size_t taken = 0;
  auto take = [&writer, &taken](BlockData block) {
    writer.AddChainBlock(block);
    ++taken;
  };
  std::array<uint8_t, kCvtBlock> info;
  if (auto error = ReadBlockData(image, entry[dir::kInfoTrack], entry[dir::kInfoSector], info)) {
    faults.push_back(error->Text());
    return false;
  }
  writer.AddInfoBlock(info);

  if (entry[dir::kStructure] == 0) {
    CopiedChain chain =
        copier_.Copy(image, entry[dir::kFirstTrack], entry[dir::kFirstSector], take);
    writer.EndChain(0, chain.blocks, chain.lastByte);
    if (chain.fault) faults.push_back(*chain.fault);
    // A wrong last-byte index leaves the data whole, with its last block.
    return chain.whole;
  }
  std::array<uint8_t, kCvtBlock> index;
  if (auto error = ReadBlockData(image, entry[dir::kFirstTrack], entry[dir::kFirstSector], index)) {
    faults.push_back(error->Text());
    return false;
  }
  writer.AddVlirIndex(index);
  // The index gives the first block of each record; a track of 0 is no record.
  int lastRecord = -1;
  for (int k = 0; k < cvt::kChains; ++k) {
    if (index[2 * k] != 0) lastRecord = k;
  }
  bool whole = true;
  for (int k = 0; k <= lastRecord; ++k) {
    uint8_t track = index[2 * k], sector = index[2 * k + 1];
    if (track == 0) continue;
    taken = 0;
    CopiedChain chain = copier_.Copy(image, track, sector, take);
    const std::string record = " in record " + FormatDecimal(k, 0);
    if (chain.fault && !chain.whole) {
      // What was read of the record stays, in full blocks; a record of
      // which not one block was read is absent (0, 0).
      faults.push_back(*chain.fault + record);
      writer.EndChain(k, taken, taken == 0 ? 0 : kFullBlockLastByte);
      whole = false;
    } else if (!RecordFitsIndex(chain.blocks, k == lastRecord)) {
      // Its pair cannot count it: the record is left out, and the records
      // after it keep their places.
      faults.push_back("chain/file too large" + record);
      writer.DropChainBlocks(taken);
      writer.EndChain(k, 0, 0);
      whole = false;
    } else {
      writer.EndChain(k, chain.blocks, chain.lastByte);
      // Within a VLIR file even a wrong last-byte index, which keeps the
      // whole last block, leaves the file unfinished.
      if (chain.fault) {
        faults.push_back(*chain.fault + record);
        whole = false;
      }
    }
  }
  return whole;
}

void Extractor::WriteConverted(const DiskImage& image, const DirEntry& entry,
                               const GeosName& name) {
  std::optional<OverwriteAnswer> target = ChooseTarget(name, ".CVT");
  if (!target) return;
  std::vector<std::string> readFaults;
  std::vector<uint8_t> bytes = ConvertEntry(image, entry, readFaults);
  // A converted file is dated as GEOS dated the file, so that a listing
  // by time sorts a collection by when its files were made.
  std::optional<int64_t> modified;
  if (std::optional<GeosDate> date = ReadGeosDate(entry)) modified = GeosDateSeconds(*date);
  std::optional<std::string> writeFault = WriteOutput(*target, ".CVT", bytes, modified);
  for (const std::string& fault : readFaults) PrintErrorLine(fault);
  if (writeFault) PrintErrorLine(*writeFault);
}

std::vector<uint8_t> Extractor::ConvertEntry(const DiskImage& image, const DirEntry& entry,
                                             std::vector<std::string>& faults) {
  ConvertedWriter writer(entry);
  if (CopyParts(image, entry, writer, faults)) {
    writer.Finish(options_.seqLabel ? CvtSignature::kSeq : CvtSignature::kPrg);
  } else {
    writer.FinishDamaged();
  }
  return std::vector<uint8_t>(writer.Bytes().begin(), writer.Bytes().end());
}

std::string Extractor::PlainReason(const DiskImage& image, const DirEntry& entry) const {
  if (!HasGeosType(entry) || options_.plainOnly) return "plain";
  if (std::string missing = MissingInfoBlock(image, entry); !missing.empty()) return missing;
  if (entry[dir::kStructure] > 1) return "neither SEQ nor VLIR";
  return "";
}

bool HasGeosType(const DirEntry& entry) {
  return entry[dir::kGeosType] != 0 && (entry[dir::kCbmType] & kCbmKindMask) != kCbmRelative;
}

bool HasInfoBlock(const DiskImage& image, const DirEntry& entry) {
  return image.BlockNumber(entry[dir::kInfoTrack], entry[dir::kInfoSector]) != kNoBlock;
}

void Extractor::ExtractEntry(const DiskImage& image, const DirEntry& entry, const GeosName& name) {
  entryLine_.clear();
  Report("\"" + name.text + "\"");
  bool plain = !HasGeosType(entry) || options_.plainOnly;
  std::string missingInfo = plain ? "" : MissingInfoBlock(image, entry);
  if (plain) {
    ExportPlain(image, entry, name);
  } else if (!missingInfo.empty()) {
    ExportPlain(image, entry, name, missingInfo);
  } else if (entry[dir::kStructure] > 1) {
    WriteLine();
    PrintErrorLine("neither SEQ nor VLIR");
  } else {
    WriteConverted(image, entry, name);
  }
}

void Extractor::ExtractData(const DirEntry& entry, const GeosName& name,
                            std::span<const uint8_t> data, bool converted) {
  entryLine_.clear();
  Report("\"" + name.text + "\"");
  std::string extension = kCbmTypeExtensions[entry[dir::kCbmType] & kCbmKindMask];
  if (converted || (!options_.plainOnly &&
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
  if (!target) return;
  if (std::optional<std::string> fault = WriteOutput(*target, extension, data, modified))
    PrintErrorLine(*fault);
}

}  // namespace geos
