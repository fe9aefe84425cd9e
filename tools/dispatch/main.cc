// DISPATCH: finds converted files by a name pattern and runs the converter
// commands its configuration file names for each file's GEOS type and
// class, or writes them into a batch file.
#include <cstdlib>
#include <optional>

#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "host/dirsearch.h"
#include "host/process.h"
#include "host/workers.h"
#include "tools/common/clean_slate.h"
#include "tools/common/tool_main.h"
#include "tools/dispatch/batch.h"
#include "tools/dispatch/config.h"
#include "tools/dispatch/dispatcher.h"
#include "tools/dispatch/parallel.h"

namespace geos {
namespace {

const UsageScreen kUsage{
    .versionText = "DISPATCH  Version 0.3",
    .description = "  Convert GEOS files",
    .languageMark = true,
    .usageLine = "DISPATCH [/?] filename [batch] [options]",
    .lines =
        {"  filename    convert this file(s)",
         "  batch       create coverting .BAT file",  // spelt as the scripts of users match it: keep the spelling
         "    /V          verbose running commands",
         "    /Jn         run n files at once (/J: one per processor)"},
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

// batch: the batch file the commands go into; null: they are run.
void DispatchFile(Dispatcher& dispatcher, BatchFile* batch, const std::string& fileName,
                  bool verbose) {
  Message("*** " + ShownName(fileName) + " ***");
  InfoBlock info{};
  if (!ReadConvertedHeader(fileName, info)) return;
  std::string command = dispatcher.FirstCommand(info, fileName);
  if (command.empty()) {
    Message("no converter for " + ShownName(fileName) + " defined");
    return;
  }
  if (batch != nullptr) {
    batch->WriteBatchSection(dispatcher, command, fileName);
  } else {
    dispatcher.RunCommands(command, verbose);
  }
}

// The files' commands side by side: worker processes take one file after
// another and say and run for each what a run one at a time would, its
// report passed on whole in the order the files were found. What a file
// leaves in a worker's memory (the dispatcher's state, the programs found
// along PATH) is set anew or still right for the next file.
void DispatchInParallel(Dispatcher& dispatcher, const std::string& directory,
                        const std::vector<std::string>& found, std::size_t jobs, bool verbose) {
  FlushOutput();
  // The commands write into pipes, where the tools would choose code page
  // 437: they get the sets of our own output and error, which show theirs.
  Charset charset = OutputCharset();
  Charset errorCharset = ErrorCharset();
  auto named = [](Charset set) { return set == Charset::kUtf8 ? "utf-8" : "cp437"; };
  ::setenv(kStdoutCharsetVariable, named(charset), 1);
  ::setenv(kStderrCharsetVariable, named(errorCharset), 1);
  OrderedOutcome outcome =
      RunOrdered({.items = found.size(),
                  .jobs = jobs == 0 ? UsableProcessorCount() : jobs,
                  .work = [&](std::size_t item) {
                    SetOutputCharset(charset);
                    SetErrorCharset(errorCharset);
                    return RunTool([&] {
                      DispatchFile(dispatcher, nullptr, directory + found[item], verbose);
                    });
                  }});
  if (outcome.writeError != 0) {
    RaiseInternal(kWriteFault, kUnitConsole, static_cast<uint16_t>(outcome.writeError));
  }
  if (outcome.startError != 0) {
    RaiseInternal(kUnknownFault, kUnitProcess, static_cast<uint16_t>(outcome.startError));
  }
  // The file's own words (a fatal message) are already shown.
  if (outcome.code != 0) throw ToolExit{outcome.code, ""};
}

void Run(const std::string& argv0, const std::vector<std::string>& args) {
  StartCleanSlate();
  bool verbose = false;
  std::optional<std::size_t> jobs;  // the last /J counts
  std::vector<std::string> positional =
      ReadCommandLine({.usage = &kUsage,
                       .languageOptions = true,
                       .maxPositional = 2,
                       .option =
                           [&](char letter) {
                             if (letter != 'V') return false;
                             verbose = true;
                             return true;
                           },
                       .countOption =
                           [&](char letter, std::string_view digits) {
                             std::optional<std::size_t> count = JobCount(digits);
                             if (letter != 'J' || !count) return false;
                             jobs = count;
                             return true;
                           }},
                      args);
  std::string pattern = DefaultExtension(positional[0], ".CVT");
  bool batchMode = positional.size() > 1;
  Dispatcher dispatcher(ReadConfiguration(argv0, ProgramDirectory(argv0)));
  if (jobs && batchMode) Fatal("no batch file with /J");
  if (jobs) {
    std::string console = ConsoleCommand(dispatcher.Entries());
    if (!console.empty())
      Fatal("no /J for a command on the screen or terminal: " + ShownName(console));
  }
  std::string directory = DirectoryOf(pattern);
  std::string namePattern = pattern.substr(directory.size());
  std::optional<BatchFile> batch;
  if (batchMode) {
    batch.emplace(DefaultExtension(positional[1], ".BAT"), verbose);
    dispatcher.SetCommandQuoting(batch->BatchQuoting());
  }
  ClearUsageLine();
  try {
    std::vector<std::string> found = SearchDirectory(directory, namePattern);
    if (found.empty()) Fatal("no file found");
    if (jobs) {
      DispatchInParallel(dispatcher, directory, found, *jobs, verbose);
      return;
    }
    for (const std::string& name : found) {
      DispatchFile(dispatcher, batch ? &*batch : nullptr, directory + name, verbose);
    }
    if (batch) batch->CloseBatch();
  } catch (...) {
    // A run that ends early leaves no batch file: an old one stays as it was.
    if (batch) batch->DiscardBatch();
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
