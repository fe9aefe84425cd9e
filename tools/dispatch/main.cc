// DISPATCH: finds converted files by a name pattern and runs the converter
// commands its configuration file names for each file's GEOS type and
// class, or writes them into a batch file.
#include "frame/run.h"
#include "frame/text.h"
#include "host/dirsearch.h"
#include "host/process.h"
#include "tools/common/clean_slate.h"
#include "tools/common/tool_main.h"
#include "tools/dispatch/batch.h"
#include "tools/dispatch/config.h"
#include "tools/dispatch/dispatcher.h"

namespace geos {
namespace {

const UsageScreen kUsage{
    .versionText = "DISPATCH  Version 0.3",
    .description = "  Convert GEOS files",
    .languageMark = true,
    .usageLine = "DISPATCH [/?] filename [batch] [options]",
    .lines = {"  filename    convert this file(s)", "  batch       create coverting .BAT file",
              "    /V          verbose running commands"},
};

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Where the program itself lies; from the name it was started by when the
// system does not tell.
std::string ProgramDirectory(const std::string& argv0) {
  std::string path = ProgramPath();
  return DirectoryOf(path.empty() ? argv0 : path);
}

void DispatchFile(const std::string& fileName, bool batchMode, bool verbose) {
  Message("*** " + ShownName(fileName) + " ***");
  InfoBlock info{};
  if (!ReadConvertedHeader(fileName, info)) return;
  std::string command = FirstCommand(info, fileName);
  if (command.empty()) {
    Message("no converter for " + ShownName(fileName) + " defined");
    return;
  }
  if (batchMode) {
    WriteBatchSection(command, fileName);
  } else {
    RunCommands(command, verbose);
  }
}

void Run(const std::string& argv0, const std::vector<std::string>& args) {
  StartCleanSlate();
  StartConfiguration();
  bool verbose = false;
  std::vector<std::string> positional =
      ReadCommandLine({.usage = &kUsage,
                       .languageOptions = true,
                       .maxPositional = 2,
                       .option = [&](char letter) {
                         if (letter != 'V') return false;
                         verbose = true;
                         return true;
                       }},
                      args);
  std::string pattern = DefaultExtension(positional[0], ".CVT");
  bool batchMode = positional.size() > 1;
  ReadConfiguration(argv0, ProgramDirectory(argv0));
  std::string directory = DirectoryOf(pattern);
  std::string namePattern = pattern.substr(directory.size());
  if (batchMode) {
    CreateBatch(DefaultExtension(positional[1], ".BAT"), verbose);
    SetCommandQuoting(BatchQuoting());
  }
  ClearUsageLine();
  try {
    std::vector<std::string> found = SearchDirectory(directory, namePattern);
    if (found.empty()) Fatal("no file found");
    for (const std::string& name : found) DispatchFile(directory + name, batchMode, verbose);
    if (batchMode) CloseBatch();
  } catch (...) {
    // A run that ends early leaves no batch file: an old one stays as it was.
    if (batchMode) DiscardBatch();
    throw;
  }
}

}  // namespace
}  // namespace geos

int main(int argc, char** argv) {
  std::string argv0 = argc > 0 ? argv[0] : "dispatch";
  return geos::RunToolMain(argc, argv,
                           [&](const std::vector<std::string>& args) { geos::Run(argv0, args); });
}
