#include "tools/dispatch/dispatcher.h"

#include <algorithm>
#include <array>
#include <memory>

#include "cvt/signature.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/files.h"
#include "host/process.h"
#include "input/kinds.h"
#include "input/open_converted.h"
#include "tools/dispatch/command_words.h"

namespace geos {
namespace {

// What is wrong with the first two blocks of the input, or nothing when
// they are sound and block 1 is in info.
std::string HeaderFault(Input& input, InfoBlock& info) {
  if (!input.found) return "unable to open file ";
  if (!input.fault.empty()) return input.fault;
  const std::vector<uint8_t> bytes = ConvertedBytesOf(input);
  std::span<const uint8_t> data(bytes);
  if (data.size() < kCvtBlock || !HasCvtSignature(data.first(kCvtBlock))) {
    return "not a formatted GEOS file V1.0";
  }
  if (data.size() < 2 * kCvtBlock) return "file too short";
  std::copy_n(data.begin() + kCvtBlock, info.size(), info.begin());
  return {};
}

bool Checked(Input input, InfoBlock& info) {
  std::string fault = HeaderFault(input, info);
  if (!fault.empty()) Message(fault);
  return fault.empty();
}

}  // namespace

bool ReadConvertedHeader(const std::string& fileName, InfoBlock& info) {
  return Checked(OpenInput(fileName, kConvertedFileKinds), info);
}

bool ReadConvertedHeader(std::unique_ptr<HostFile> file, InfoBlock& info) {
  return Checked(TellInput(std::move(file), kConvertedFileKinds), info);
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
