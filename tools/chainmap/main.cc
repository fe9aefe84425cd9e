// CHAINMAP: a map of chains 0 to 126 of a converted file, "*" where the
// chain is present.
#include "cvt/layout.h"
#include "cvt/reader.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "tools/common/clean_slate.h"
#include "tools/common/named_converted.h"
#include "tools/common/tool_main.h"

namespace geos {
namespace {

const UsageScreen kUsage{
    .versionText = "CHAINMAP  Version 0.3  Show the map of used chains of a GEOS file",
    .usageLine = "CHAINMAP [/?] filename",
    .lines = {"  filename    GEOS file",
              "    /K          a damaged file YANK kept, without signature"},
};

// Chains 0 to 126: the last row has a cell less, as no file has a chain 127.
constexpr int kMapCells = cvt::kChains;
constexpr int kCellsPerRow = 16;

void Run(const std::vector<std::string>& args) {
  StartCleanSlate();
  NamedConverted named = OpenConvertedArgument(kUsage, args);
  ConvertedFile& file = named.file;
  WriteLine();
  WriteText("x 0123456789ABCDEF  <" + ShownName(file.Name()) + ">");
  ClearUsageLine();
  for (int k = 0; k < kMapCells; ++k) {
    if (k % kCellsPerRow == 0) {
      WriteLine();
      WriteText(FormatHex(k / kCellsPerRow, 1) + " ");
    }
    WriteText(file.ChainSize(k) >= 0 ? "*" : ".");
  }
  WriteLine();
  WriteLine();
  file.Close();
}

}  // namespace
}  // namespace geos

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::Run); }
