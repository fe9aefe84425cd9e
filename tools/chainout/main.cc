// CHAINOUT: one chain, the info record, the directory record or the VLIR
// record of a converted file, raw (unchanged bytes) or as a hex dump.
#include <vector>

#include "cvt/layout.h"
#include "cvt/reader.h"
#include "frame/hexdump.h"
#include "frame/output.h"
#include "frame/run.h"
#include "frame/text.h"
#include "input/open_converted.h"
#include "tools/chainout/chain_select.h"
#include "tools/common/clean_slate.h"
#include "tools/common/tool_main.h"

namespace geos {
namespace {

const UsageScreen kUsage{
    .versionText = "CHAINOUT  Version 0.3  Output a chain of a GEOS file",
    .usageLine = "CHAINOUT [/?] filename number [options]",
    .lines =
        {"  filename    GEOS file", "  number      chain number (0-126)",
         "    I           number for info record", "    D           number for directory record",
         "    V           number for `VLIR' record",
         "    /D          output an dump",  // spelt as the scripts of users match it: keep the spelling
         "    /K          a damaged file YANK kept, without signature"},
};

std::vector<uint8_t> SelectedBytes(ConvertedFile& file, const ChainSelect& select) {
  switch (select.what) {
    case Selection::kInfo: {
      InfoBlock info = file.GetInfoBlock();
      return {info.begin(), info.end()};
    }
    case Selection::kDirectory: {
      DirEntry entry = file.GetDirEntry();
      return {entry.begin(), entry.end()};
    }
    case Selection::kVlir: {
      // A sequential file has no VLIR record: nothing to write, and the word
      // goes to standard error, as the output may be data (chainout S v > rec.bin).
      if (file.GetDirEntry()[dir::kStructure] == 0) {
        WriteDiagnostic("no VLIR record in a SEQ file");
        return {};
      }
      VlirIndex index = file.ReadVlirIndex();
      return {index.begin(), index.end()};
    }
    case Selection::kChain:
      break;
  }
  file.LoadChain(select.chain);
  if (file.AtChainEnd()) return {};
  std::span<const uint8_t> chain =
      file.ChainBuffer().first(static_cast<std::size_t>(file.ChainEnd()));
  return {chain.begin(), chain.end()};
}

void Run(const std::vector<std::string>& args) {
  StartCleanSlate();
  bool dump = false;
  bool kept = false;  // /K: what YANK kept of a damaged file, without signature
  ChainSelect select;
  std::vector<std::string> positional =
      ReadCommandLine({.usage = &kUsage,
                       .maxPositional = 2,
                       .option =
                           [&](char letter) {
                             if (letter == 'D') {
                               dump = true;
                             } else if (letter == 'K') {
                               kept = true;
                             } else {
                               return false;
                             }
                             return true;
                           },
                       .operand =
                           [&](std::size_t index, const std::string& arg) {
                             if (index == 1) select = SelectPart(arg);
                           }},
                      args);
  if (positional.size() < 2) ShowUsage();
  ConvertedFile file = kept ? OpenKeptConverted(positional[0]) : OpenConverted(positional[0]);
  ClearUsageLine();
  std::vector<uint8_t> bytes = SelectedBytes(file, select);
  if (dump && !bytes.empty()) {
    HexDump(bytes, 0);
  } else if (!dump) {
    WriteBytes(bytes);
  }
  file.Close();
}

}  // namespace
}  // namespace geos

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::Run); }
