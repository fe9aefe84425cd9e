#include "tools/yank/writer.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "disk/directory.h"
#include "disk/image.h"
#include "frame/failure.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "host/terminal.h"

namespace geos {
namespace {

ExtractOptions options;
// The entry's line as printed so far. When the report goes elsewhere than
// the terminal, the question repeats it, so that the person answering sees
// which file it is about.
std::string entryLine;

void Report(const std::string& text) {
  WriteText(text);
  entryLine += text;
}

// A chain's last block holds (byte 1 - 1) data bytes; byte 1 is the index
// of its last used byte, 2 to 255.
constexpr int kLinkBytes = 2;
constexpr int kMinLastByte = 2;
constexpr int kMaxChainBlocks = 255;
constexpr std::string_view kCvtMarkTail = " formatted GEOS file V1.0";
constexpr int kCvtMarkKind = 32;  // "PRG" or "SEQ" in the first data block
constexpr int kCvtMarkTailAt = 35;
constexpr int kMaxDosName = 8;
constexpr int kVlirPairs = cvt::kChains;

bool InDosNameCharacters(unsigned char c) {
  if (std::isalnum(c) && c < 0x80) return true;
  return c == '@' || std::string_view("!#$%&'()-^_`{}~").find(static_cast<char>(c)) !=
                         std::string_view::npos;
}

// Keys upper-cased until one of the letters (or Enter, when it counts) comes;
// extended keys and other keys are ignored. End of input answers N, which
// loses nothing.
char AskKey(std::string_view letters, bool enterIsYes) {
  for (;;) {
    int key = ReadKey();
    if (key == kEndOfInput) return 'N';
    if (key == 0) {
      ReadKey();  // the scan code of a cursor or function key
      continue;
    }
    if (enterIsYes && key == kKeyEnter) return 'Y';
    char c = static_cast<char>(std::toupper(key));
    if (key < 0x80 && letters.find(c) != std::string_view::npos) return c;
  }
}

void EndPromptLine() {
  if (PromptsApart()) PromptText("\n");
}

// A name typed at the R answer: used as typed, extension added, but only in
// the current directory.
bool AcceptableNewName(const std::string& line) {
  return !line.empty() && line.find('/') == std::string::npos && line != "." && line != "..";
}

}  // namespace

OutputFile::OutputFile(std::unique_ptr<HostFile> file) : file_(std::move(file)) {
  data_.reserve(16 * kCvtBlock);
}

OutputFile::~OutputFile() = default;

void OutputFile::Append(std::span<const uint8_t> bytes) {
  data_.insert(data_.end(), bytes.begin(), bytes.end());
}

void OutputFile::PutAt(std::size_t offset, std::span<const uint8_t> bytes) {
  if (data_.size() < offset + bytes.size()) data_.resize(offset + bytes.size(), 0);
  std::copy(bytes.begin(), bytes.end(), data_.begin() + static_cast<std::ptrdiff_t>(offset));
}

void OutputFile::CutEnd(std::size_t bytes) { data_.resize(data_.size() - std::min(bytes, data_.size())); }

void OutputFile::Close() {
  if (!file_) return;
  std::unique_ptr<HostFile> file = std::move(file_);
  try {
    file->Write(data_);
    file->Close();
  } catch (const InternalFailure&) {
    Fatal("unable to write");
  }
}

void StartWriter(const ExtractOptions& o) { options = o; }
const ExtractOptions& CurrentExtractOptions() { return options; }

std::string DosFileName(const std::string& name, const std::string& extension) {
  std::string safe = name;
  for (char& ch : safe) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c > 0x7F) ch = 'X';
  }
  std::string text = GeosStringToText(safe);
  if (text.size() > kMaxDosName) text.resize(kMaxDosName);
  for (char& ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      ch = '_';
    } else if (InDosNameCharacters(c)) {
      ch = static_cast<char>(std::toupper(c));
    } else {
      ch = 'X';
    }
  }
  return text + extension;
}

std::unique_ptr<HostFile> CreateOutputFile(const std::string& name, const std::string& extension) {
  std::string target = DosFileName(name, extension);
  Report(" -> " + target);
  char answer = 'N';
  if (options.askEach) {
    AskForKey((PromptsApart() ? entryLine : "") + " (Y,n)? ");
    answer = AskKey("YN", true);
    PromptText(std::string(1, answer));
    if (answer == 'N') {
      EndPromptLine();
      WriteLine();
      return nullptr;
    }
    EndPromptLine();
  }
  WriteLine();
  while (!options.overwrite && answer != 'Y' && !target.empty() && FileExists(target)) {
    AskForKey("YANK: Warning! " + target + " already exists. Overwrite (y/n/a/r)? ");
    answer = AskKey("ANRY", false);
    PromptText(std::string(1, answer) + "\n");
    if (answer == 'N') return nullptr;
    if (answer == 'A') options.overwrite = true;
    if (answer == 'R') {
      PromptText("New name? ");
      std::optional<std::string> line = ReadLine();
      // When no line can come, nothing ended the prompt's line; the question
      // that follows starts one of its own.
      if (!line) PromptText("\n");
      if (line && AcceptableNewName(*line)) target = DefaultExtension(*line, extension);
    }
  }
  std::unique_ptr<HostFile> file = HostFile::Create(target);
  if (!file) ReportError("unable to create file");
  return file;
}

int16_t CopyChain(uint8_t& track, uint8_t& sector, OutputFile& file) {
  int count = 0;
  std::array<uint8_t, kBlockSize> block;
  bool tooLarge = false;
  while (track != 0) {
    ReadBlock(track, sector, block);
    if (ErrorRaised()) break;
    track = block[0];
    sector = block[1];
    file.Append(std::span(block).subspan(kLinkBytes));
    ++count;
    if (count > kMaxChainBlocks) {
      tooLarge = true;
      break;
    }
  }
  if (ErrorRaised()) return 0;
  if (tooLarge) {
    ReportError("chain/file too large");
    return 0;
  }
  track = static_cast<uint8_t>(count);
  if (count == 0) return 0;
  if (sector < kMinLastByte) {
    ReportError("sector used byte counter wrong");
    sector = 255;
  }
  return static_cast<int16_t>(255 - sector);
}

void ExportPlain(const DirEntry& entry) {
  std::string extension = kCbmTypeExtensions[entry[dir::kCbmType] & kCbmKindMask];
  uint8_t track = entry[dir::kFirstTrack], sector = entry[dir::kFirstSector];
  if (!options.plainOnly) {
    std::array<uint8_t, kBlockSize> first;
    ReadBlock(track, sector, first);
    if (ErrorRaised()) {
      WriteLine();
      return;
    }
    // A converted file kept on a Commodore disk is already what YANK makes.
    std::string_view kind(reinterpret_cast<const char*>(first.data()) + kCvtMarkKind, 3);
    std::string_view tail(reinterpret_cast<const char*>(first.data()) + kCvtMarkTailAt,
                          kCvtMarkTail.size());
    if (tail == kCvtMarkTail && (kind == "SEQ" || kind == "PRG")) extension = ".CVT";
  }
  std::unique_ptr<HostFile> created = CreateOutputFile(DirEntryName(entry), extension);
  if (!created) return;
  OutputFile file(std::move(created));
  int16_t cut = CopyChain(track, sector, file);
  if (cut > 0) file.CutEnd(static_cast<std::size_t>(cut));
  file.Close();
}

void WriteConverted(const DirEntry& entry) {
  std::unique_ptr<HostFile> created = CreateOutputFile(DirEntryName(entry), ".CVT");
  if (!created) return;
  OutputFile file(std::move(created));
  // Block 0 carries the directory entry exactly as the disk holds it; the
  // signature goes in last, so an unfinished file is never taken for a
  // converted one.
  std::array<uint8_t, kCvtBlock> block0{};
  std::copy(entry.begin(), entry.end(), block0.begin() + cvt::kDirEntryOffset);
  file.Append(block0);

  std::array<uint8_t, kBlockSize> info;
  ReadBlock(entry[dir::kInfoTrack], entry[dir::kInfoSector], info);
  if (ErrorRaised()) {
    file.Close();
    return;
  }
  file.Append(std::span(info).subspan(kLinkBytes));

  int16_t cut = 0;
  uint8_t track = entry[dir::kFirstTrack], sector = entry[dir::kFirstSector];
  if (entry[dir::kStructure] == 0) {
    cut = CopyChain(track, sector, file);
  } else {
    std::array<uint8_t, kBlockSize> index;
    ReadBlock(track, sector, index);
    if (ErrorRaised()) {
      file.Close();
      return;
    }
    file.Append(std::span(index).subspan(kLinkBytes));
    // Each present chain follows the one before in whole blocks; its pair of
    // track and sector becomes its block count and last-byte index.
    for (int k = 0; k < kVlirPairs; ++k) {
      uint8_t& chainTrack = index[kLinkBytes + 2 * k];
      uint8_t& chainSector = index[kLinkBytes + 2 * k + 1];
      if (chainTrack == 0) continue;
      cut = CopyChain(chainTrack, chainSector, file);
      if (ErrorRaised()) {
        file.Close();
        return;
      }
    }
    file.PutAt(cvt::kVlirOffset, std::span(index).subspan(kLinkBytes));
  }
  if (cut > 0) file.CutEnd(static_cast<std::size_t>(cut));

  std::string_view signature = cvt::kPrgSignature;
  std::copy(signature.begin(), signature.end(), block0.begin() + cvt::kSignatureOffset);
  if (options.seqLabel) std::copy_n("SEQ", 3, block0.begin() + cvt::kSignatureOffset);
  std::copy(cvt::kCreatorTag.begin(), cvt::kCreatorTag.end(), block0.begin() + cvt::kCreatorOffset);
  file.PutAt(0, block0);
  file.Close();
}

void ExtractEntry(const DirEntry& entry) {
  entryLine.clear();
  Report("\"" + GeosStringToText(DirEntryName(entry)) + "\"");
  bool plain = (entry[dir::kCbmType] & kCbmKindMask) == kCbmRelative ||
               entry[dir::kGeosType] == 0 || options.plainOnly;
  if (plain) {
    ExportPlain(entry);
  } else if (entry[dir::kStructure] > 1) {
    WriteLine();
    ReportError("neither SEQ nor VLIR");
  } else {
    WriteConverted(entry);
  }
  if (ErrorRaised()) PrintError();
}

}  // namespace geos
