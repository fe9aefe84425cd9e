#include "tools/dispatch/batch.h"

#include <memory>
#include <span>

#include "frame/run.h"
#include "host/files.h"
#include "tools/dispatch/dispatcher.h"
#include "tools/dispatch/quote.h"

namespace geos {
namespace {

std::unique_ptr<HostFile> batchFile;
bool batchVerbose = false;
uint32_t batchLabel = 0;

void WriteBatchLine(const std::string& text) {
  std::string line = text + "\r\n";
  batchFile->Write(std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()));
}

}  // namespace

void CreateBatch(const std::string& name, bool verbose) {
  batchFile = HostFile::Create(name);
  if (!batchFile) Fatal("unable to create file " + name);
  batchVerbose = verbose;
  batchLabel = 1;
  if (!verbose) WriteBatchLine("@ECHO=OFF");
}

void WriteBatchSection(std::string command, const std::string& fileName) {
  if (fileName.find_first_of("\r\n") != std::string::npos) {
    Message("name cannot go into a batch file [line break]");
    return;
  }
  // The name is shown by the interpreter, quoted like the commands' values
  // so that nothing in it is taken as a command of its own.
  if (!batchVerbose) WriteBatchLine("ECHO " + QuoteValue(fileName, QuoteStyle::kBatch) + ":");
  const std::string label = std::to_string(batchLabel);
  int n = 1;
  bool endUsed = false;
  while (!command.empty()) {
    bool jumped = false;
    while (!command.empty()) {
      WriteBatchLine(command);
      command = NextCommand(0);
      if (!command.empty()) {
        WriteBatchLine("IF ERRORLEVEL 1 GOTO " + label + "-" + std::to_string(n));
        jumped = true;
      }
    }
    command = NextCommand(1);
    if (!command.empty()) {
      WriteBatchLine("IF NOT ERRORLEVEL 1 GOTO end" + label);
      endUsed = true;
    }
    if (jumped) {
      WriteBatchLine(":" + label + "-" + std::to_string(n));
      ++n;
    }
  }
  if (endUsed) WriteBatchLine(":end" + label);
  ++batchLabel;
}

void CloseBatch() {
  if (batchFile) batchFile->Close();
  batchFile.reset();
}

uint32_t BatchLabel() { return batchLabel; }

}  // namespace geos
