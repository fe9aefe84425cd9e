#include "tools/dispatch/dispatcher.h"

#include <array>
#include <memory>

#include "cvt/signature.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "host/process.h"
#include "tools/dispatch/command_words.h"

namespace geos {
namespace {

// What is wrong with the first two blocks of the file, or nothing when they
// are sound and block 1 is in info.
const char* HeaderFault(HostFile& file, InfoBlock& info) {
  std::array<uint8_t, kCvtBlock> block0{};
  if (file.Read(block0) < block0.size() || !HasCvtSignature(block0)) {
    return "not a formatted GEOS file V1.0";
  }
  if (file.Read(info) < info.size()) return "file too short";
  return nullptr;
}

}  // namespace

bool ReadConvertedHeader(const std::string& fileName, InfoBlock& info) {
  std::unique_ptr<HostFile> file = HostFile::OpenForReading(fileName);
  if (!file) {
    Message("unable to open file ");
    return false;
  }
  const char* fault = HeaderFault(*file, info);
  file->Close();
  if (fault != nullptr) Message(fault);
  return fault == nullptr;
}

bool ReadConvertedHeader(HostFile& file, InfoBlock& info) {
  const char* fault = HeaderFault(file, info);
  if (fault != nullptr) Message(fault);
  return fault == nullptr;
}

std::string FileClassOf(const InfoBlock& info) { return GeosStringToText(InfoBlockClass(info)); }

bool EntryMatches(const ConfigEntry& entry, int fileType, std::string_view fileClass) {
  return (entry.geosType == kAnyGeosType || entry.geosType == fileType) &&
         fileClass.starts_with(entry.className);
}

std::string Dispatcher::FirstCommand(const InfoBlock& info, const std::string& fileName) {
  fileName_ = fileName;
  fileType_ = info[info::kGeosType];
  fileClass_ = FileClassOf(info);
  nextEntry_ = 0;
  pendingCommands_.clear();
  return NextCommand(1);
}

std::string Dispatcher::NextCommand(uint16_t code) {
  if (code == 0) {
    if (pendingCommands_.empty()) return {};
    return TakeCommand(pendingCommands_, fileName_, quoting_);
  }
  pendingCommands_.clear();
  while (nextEntry_ < table_.size()) {
    const ConfigEntry& entry = table_[nextEntry_++];
    if (!EntryMatches(entry, fileType_, fileClass_)) continue;
    pendingCommands_ = entry.commands;
    return TakeCommand(pendingCommands_, fileName_, quoting_);
  }
  return {};
}

void Dispatcher::RunCommands(std::string command, bool verbose) {
  while (!command.empty()) {
    // A file name in the command may hold control characters: shown as
    // the other report lines show them, run as it is.
    if (verbose) Message(ShownName(command));
    // The child writes to the same standard output: what we said goes first.
    FlushOutput();
    CommandOutcome outcome = RunCommand(command);
    if (!outcome.started) Fatal("dos error #" + std::to_string(outcome.error));
    command = NextCommand(outcome.status);
  }
}

}  // namespace geos
