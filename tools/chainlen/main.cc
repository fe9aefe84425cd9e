// CHAINLEN: the size in bytes of every present chain of a converted file.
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
    .versionText = "CHAINLEN  Version 0.3  Show the chain sizes of a GEOS file",
    .usageLine = "CHAINLEN [/?] filename",
    .lines = {"  filename    GEOS file",
              "    /K          a damaged file YANK kept, without signature"},
};

void Run(const std::vector<std::string>& args) {
  StartCleanSlate();
  NamedConverted named = OpenConvertedArgument(kUsage, args);
  ConvertedFile& file = named.file;
  WriteLine(ShownName(named.name) + ":");  // as typed, without the default extension
  ClearUsageLine();
  for (int k = 0; k < cvt::kChains; ++k) {
    int32_t size = file.ChainSize(k);
    if (size >= 0) WriteLine(FormatDecimal(k, 3) + ": " + FormatDecimal(size, 0));
  }
  file.Close();
}

}  // namespace
}  // namespace geos

int main(int argc, char** argv) { return geos::RunToolMain(argc, argv, geos::Run); }
